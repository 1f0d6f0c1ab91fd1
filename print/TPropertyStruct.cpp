#include "print/TPropertyStruct.h"
#include "app/base/SettingsStore.h"

namespace {

bool Flag(const char* section, const char* name, int def)
{
  return ReadSettingInt(section, name, def) != 0;
}

void PutFlag(const char* section, const char* name, bool value)
{
  WriteSettingInt(section, name, value ? 1 : 0);
}

// Zoom and copies divide and loop in the renderer and the print job: a
// stored 0, a negative or a huge number is brought into what the settings
// page can show (three digits).
int32_t InPageRange(int value)
{
  return value < 1 ? 1 : value > MaxZoomOrCopies ? MaxZoomOrCopies : value;
}

} // namespace

void LoadPrintAlignStruct(TPrintAlignStruct& a)
{
  a.HLeft = Flag("PrintPage", "HLeft", 1);
  a.HCenter = Flag("PrintPage", "HCenter", 0);
  a.HRight = Flag("PrintPage", "HRight", 0);
  a.VTop = Flag("PrintPage", "VTop", 1);
  a.VCenter = Flag("PrintPage", "VCenter", 0);
  a.VBottom = Flag("PrintPage", "VBottom", 0);
}

void LoadPrintClipStruct(TPrintClipStruct& c)
{
  c.LargeStretch = Flag("PrintPage", "LargeStretch", 0);
  c.LargeClip = Flag("PrintPage", "LargeClip", 1);
  c.SmallStretch = Flag("PrintPage", "SmallStretch", 0);
}

void LoadPrintCopyStruct(TPrintCopyStruct& c)
{
  c.Zoom = InPageRange(ReadSettingInt("PrintPage", "Zoom", 100));
  c.Copies = InPageRange(ReadSettingInt("PrintPage", "Copies", 1));
  c.MultiImages = Flag("PrintPage", "MultiImages", 0);
  c.MultiPage = Flag("PrintPage", "MultiPage", 0);
}

void LoadPropertyStruct(TPropertyStruct& s)
{
  LoadPrintAlignStruct(s.PrintAlign);
  LoadPrintClipStruct(s.PrintClip);
  LoadPrintCopyStruct(s.PrintCopy);
  s.DoTrace = Flag("FilePage", "DoTrace", 0);
  s.AssumeDPI = Flag("FilePage", "AssumeDPI", 0);
  s.Warning = Flag("FilePage", "Warning", 1);
  s.JPEGCompression = ReadSettingInt("FilePage", "JPEGCompression", 75);
  // Pages divide by their resolution: one that no page may have is the default.
  s.AssumedDPI = ReadSettingInt("FilePage", "AssumedDPI", 200);
  if (s.AssumedDPI < 1 || s.AssumedDPI > MaxAssumedDpi)
    s.AssumedDPI = 200;
  s.AlwaysShowInterface = Flag("General", "AlwaysShowInterface", 0);
  s.TWAINError = Flag("FilePage", "TWAINError", 1);
  s.ScanInverted = Flag("FilePage", "ScanInverted", 0);
  s.NegRes = Flag("TWPage", "NegRes", 1);
  s.NegBri = Flag("TWPage", "NegBri", 1);
  s.NegCon = Flag("TWPage", "NegCon", 1);
  s.NegOri = Flag("TWPage", "NegOri", 1);
  s.NegCol = Flag("TWPage", "NegCol", 1);
  s.NegPage = Flag("TWPage", "NegPage", 0);
  s.UseRes = Flag("TWPage", "UseRes", 1);
  s.UseBri = Flag("TWPage", "UseBri", 1);
  s.UseCon = Flag("TWPage", "UseCon", 1);
  s.UseOri = Flag("TWPage", "UseOri", 1);
  s.UseCol = Flag("TWPage", "UseCol", 1);
  s.UsePage = Flag("TWPage", "UsePage", 0);
}

void SavePrintAlignStruct(const TPrintAlignStruct& a)
{
  PutFlag("PrintPage", "HLeft", a.HLeft);
  PutFlag("PrintPage", "HCenter", a.HCenter);
  PutFlag("PrintPage", "HRight", a.HRight);
  PutFlag("PrintPage", "VTop", a.VTop);
  PutFlag("PrintPage", "VCenter", a.VCenter);
  PutFlag("PrintPage", "VBottom", a.VBottom);
}

void SavePrintClipStruct(const TPrintClipStruct& c)
{
  PutFlag("PrintPage", "LargeStretch", c.LargeStretch);
  PutFlag("PrintPage", "LargeClip", c.LargeClip);
  PutFlag("PrintPage", "SmallStretch", c.SmallStretch);
}

void SavePrintCopyStruct(const TPrintCopyStruct& c)
{
  WriteSettingInt("PrintPage", "Zoom", c.Zoom);
  WriteSettingInt("PrintPage", "Copies", c.Copies);
  PutFlag("PrintPage", "MultiImages", c.MultiImages);
  PutFlag("PrintPage", "MultiPage", c.MultiPage);
}

void SaveFileSettings(const TPropertyStruct& s)
{
  PutFlag("FilePage", "ScanInverted", s.ScanInverted);
  PutFlag("FilePage", "AssumeDPI", s.AssumeDPI);
  PutFlag("FilePage", "Warning", s.Warning);
  WriteSettingInt("FilePage", "AssumedDPI", s.AssumedDPI);
  WriteSettingInt("FilePage", "JPEGCompression", s.JPEGCompression);
}

void SaveScannerSettings(const TPropertyStruct& s)
{
  PutFlag("General", "AlwaysShowInterface", s.AlwaysShowInterface);
  PutFlag("FilePage", "TWAINError", s.TWAINError);
  PutFlag("FilePage", "DoTrace", s.DoTrace);
  PutFlag("TWPage", "NegRes", s.NegRes);
  PutFlag("TWPage", "NegBri", s.NegBri);
  PutFlag("TWPage", "NegCon", s.NegCon);
  PutFlag("TWPage", "NegOri", s.NegOri);
  PutFlag("TWPage", "NegCol", s.NegCol);
  PutFlag("TWPage", "NegPage", s.NegPage);
  PutFlag("TWPage", "UsePage", s.UsePage);
  PutFlag("TWPage", "UseRes", s.UseRes);
  PutFlag("TWPage", "UseBri", s.UseBri);
  PutFlag("TWPage", "UseCon", s.UseCon);
  PutFlag("TWPage", "UseOri", s.UseOri);
  PutFlag("TWPage", "UseCol", s.UseCol);
}
