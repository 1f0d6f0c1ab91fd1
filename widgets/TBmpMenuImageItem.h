// Which image-list index belongs to which command.
#pragma once

struct TBmpMenuImageItem {
  int Index;
  int CommandId; // low 16 bits of the id
};
