// A TWAIN data source for the tests: synthetic pages by native transfer,
// answers to the capability requests the program makes, and a record of
// every request it receives. One file offers several sources by name.
//
// It is steered by control.ini and writes record.txt, both in the folder
// named by the environment variable VELMORA_TEST_DS (a Windows path with a
// trailing backslash), else in its own folder. Section [Source]:
//   Sources=Alpha,Beta,Gamma   product names offered, in this order
//   Pages=2                    pages per batch
//   Bits=0                     1, 8 or 24; 0 follows the pixel type set
//   Width=40 Height=30         page size in pixels
//   Dpi=-1                     resolution in the header; -1 follows the
//                              resolution set, 0 writes none
//   FailOpen=1                 refuse MSG_OPENDS
//   FailEnable=2               refuse MSG_ENABLEDS with that condition code
//   CloseRequest=1             ask to be closed instead of offering pages
//   CancelAt=n FailAt=n        cancel or fail the transfer of page n (1-based)
//   FailCode=c                 the condition of that failure (default BUMMER)
//   BadAt=n BadKind=k          page n is broken: null, topdown, compressed,
//                              4bit, shortheader, truncated; or v5header:
//                              the same page behind a 124-byte header
//   InvertTable=1              1-bit pages with the table white, black
//   ClrUsed=n                  biClrUsed n and a table of n entries (0: the
//                              depth's whole table, biClrUsed left 0)
//   ResCon=range|enum|array|onevalue|none  ResValues=...  ResCurrent=...
//   ResType=int32              a range's items as INT32 (default FIX32)
//   ResCount=n                 an enum's or array's count says n items,
//                              whatever its block holds
//   BriCon=range|onevalue|none BriValues=min,max,step,current (ConCon, ConValues)
//   PixelTypes=0,1,2 PixelDefault=2
//   Frames=1                   answer ICAP_FRAMES
//   RefuseSet=1122,1118        capabilities (hex) whose MSG_SET is refused
//   InfoDpi=n                  answer DAT_IMAGEINFO with resolution n (-1:
//                              the resolution set); without it, refuse it
//   Transfer=memory|bitmap|topdownbitmap   the native transfer's form: a
//                              block (default), or a DIB section with the
//                              same pixels, table and resolution, its handle
//                              written as 32 bits (as Wine's camera source
//                              does); topdownbitmap stores its rows top down
//   RefuseEmptyName=1          refuse MSG_OPENDS for an identity without a
//                              product name (as Wine's camera source does)
//   ReadyInEnable=1            pages ready before MSG_ENABLEDS returns
//   PumpInEnable=1             ... and the thread's messages run inside it
//   ReadyAfterMs=n             pages ready n ms after MSG_ENABLEDS returned
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "stand-ins/StandInControl.h"
#include "twain/Twain.h"

// Declared before the unnamed namespace and exported, so the manager finds the entry point by
// name; the definition is at the end of the file.
extern "C" __declspec(dllexport) TW_UINT16 WINAPI DS_Entry(TW_IDENTITY* origin, TW_UINT32 dg,
                                                          TW_UINT16 dat, TW_UINT16 msg,
                                                          TW_MEMREF data);

namespace {

// Set by DllMain; the window classes and the fallback control folder both depend on it.
HINSTANCE Instance = nullptr;
const char* const HiddenClass = "VelmoraTestSourceSignal";
const char* const UiClass = "VelmoraTestSourceUI";
// Posted to the hidden window with the TWAIN message to deliver in wParam, so the notice reaches
// the application from its own message loop.
const UINT WM_SIGNAL = WM_APP + 1;
const UINT_PTR ReadyTimer = 1;

// Kept outside S, so resetting the state on open and close does not restart the enumeration of
// source names.
int DetectIndex = 0;

// All per-open state. It is replaced whole by TState() on MSG_OPENDS and MSG_CLOSEDS, so each
// default here is what a freshly opened source starts with.
struct TState {
  bool Open = false;
  bool Enabled = false;
  TW_IDENTITY Self{};
  TW_IDENTITY App{};
  // Set by Fail, reported once by DAT_STATUS, then cleared there.
  TW_UINT16 Condition = TWCC_SUCCESS;
  int Pending = 0;       // pages left in this batch
  int Taken = 0;         // pages handed over in this batch
  int PageCounter = 0;   // pages handed over since the source was opened
  // Set when a transfer is handed out, cancelled or failed, and cleared by ENDXFER or RESET; an
  // ENDXFER without it is a sequence error.
  bool InTransfer = false;
  int PixelType = TWPT_RGB;
  // Changed only by a MSG_SET of ICAP_XRESOLUTION; it drives the page header, GETCURRENT and a -1
  // InfoDpi.
  double Resolution = 200;
  HWND Hidden = nullptr;
  HWND Ui = nullptr;
  TW_UINT16 Notice = MSG_XFERREADY; // what the ReadyAfterMs timer signals
} S;

// Read again on every call, so each setting comes from control.ini at the moment it is needed, and
// a test can change the file between requests.
std::string Folder() { return stand_in::ControlFolder(Instance, "VELMORA_TEST_DS"); }

std::string Setting(const char* key, const char* defaultText)
{
  return stand_in::ControlSetting(Folder(), "Source", key, defaultText);
}

int SettingInt(const char* key, int defaultValue)
{
  return GetPrivateProfileIntA("Source", key, defaultValue, (Folder() + "control.ini").c_str());
}

std::vector<std::string> Split(const std::string& text)
{
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Empty parts are skipped: "a,,b" gives a and b, an empty text gives nothing, and a trailing
  // comma ends the loop with start past the end.
  while (start <= text.size() && !text.empty()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) parts.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return parts;
}

std::vector<double> Numbers(const char* key, const char* defaultText)
{
  std::vector<double> values;
  // Parsed with atof, so a part that is not a number becomes 0.
  for (const std::string& part : Split(Setting(key, defaultText)))
    values.push_back(std::atof(part.c_str()));
  return values;
}

void Record(const char* format, ...)
{
  char line[600];
  va_list args;
  va_start(args, format);
  // A line longer than the buffer is cut to 599 characters.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The file is opened for each line, so each line is written out before the call returns; if it
  // cannot be opened, the line is lost.
  FILE* f = std::fopen((Folder() + "record.txt").c_str(), "ab");
  if (!f) return;
  std::fprintf(f, "%s\n", line);
  std::fclose(f);
}

const char* CapName(TW_UINT16 cap)
{
  switch (cap) {
  case CAP_DUPLEX: return "CAP_DUPLEX";
  case ICAP_PIXELTYPE: return "ICAP_PIXELTYPE";
  case ICAP_UNITS: return "ICAP_UNITS";
  case ICAP_BRIGHTNESS: return "ICAP_BRIGHTNESS";
  case ICAP_CONTRAST: return "ICAP_CONTRAST";
  case ICAP_ORIENTATION: return "ICAP_ORIENTATION";
  case ICAP_FRAMES: return "ICAP_FRAMES";
  case ICAP_XRESOLUTION: return "ICAP_XRESOLUTION";
  case ICAP_YRESOLUTION: return "ICAP_YRESOLUTION";
  case ICAP_PIXELFLAVOR: return "ICAP_PIXELFLAVOR";
  case ICAP_SUPPORTEDSIZES: return "ICAP_SUPPORTEDSIZES";
  // Unlisted capabilities read as OTHER in the record only; SetRefused compares the numeric id.
  default: return "OTHER";
  }
}

const char* TypeName(TW_UINT16 type)
{
  switch (type) {
  case TWTY_INT8: return "INT8";
  case TWTY_INT16: return "INT16";
  case TWTY_INT32: return "INT32";
  case TWTY_UINT8: return "UINT8";
  case TWTY_UINT16: return "UINT16";
  case TWTY_UINT32: return "UINT32";
  case TWTY_BOOL: return "BOOL";
  case TWTY_FIX32: return "FIX32";
  default: return "TYPE?";
  }
}

TW_UINT32 ToFix32(double value)
{
  // Rounds away from zero. For example, -0.25 gives -16384.5, which truncates to -16384; Whole
  // then takes the high half (-1) and Frac 49152, which FromFix32 reads back as -1 + 0.75.
  TW_INT32 v = static_cast<TW_INT32>(value * 65536.0 + (value < 0 ? -0.5 : 0.5));
  TW_FIX32 fix;
  fix.Whole = static_cast<TW_INT16>(v >> 16);
  fix.Frac = static_cast<TW_UINT16>(v & 0xFFFF);
  TW_UINT32 item;
  std::memcpy(&item, &fix, sizeof item);
  return item;
}

double FromFix32(TW_UINT32 item)
{
  TW_FIX32 fix;
  std::memcpy(&fix, &item, sizeof fix);
  return fix.Whole + fix.Frac / 65536.0;
}

// A 32-bit item as a number of the given type, for the record.
double ItemValue(TW_UINT16 type, TW_UINT32 item)
{
  switch (type) {
  // Narrow types read only the low bytes of the item; UINT32 and unknown types are read unsigned.
  case TWTY_INT8: return static_cast<TW_INT8>(item);
  case TWTY_INT16: return static_cast<TW_INT16>(item);
  case TWTY_INT32: return static_cast<TW_INT32>(item);
  case TWTY_UINT8: return static_cast<TW_UINT8>(item);
  case TWTY_UINT16: case TWTY_BOOL: return static_cast<TW_UINT16>(item);
  case TWTY_FIX32: return FromFix32(item);
  default: return item;
  }
}

std::string Text(TW_UINT16 type, double value)
{
  char buffer[40];
  // FIX32 values are recorded with two decimals, every other type as a whole number.
  if (type == TWTY_FIX32) std::snprintf(buffer, sizeof buffer, "%.2f", value);
  else std::snprintf(buffer, sizeof buffer, "%.0f", value);
  return buffer;
}

std::size_t ItemWidth(TW_UINT16 type)
{
  switch (type) {
  case TWTY_INT8: case TWTY_UINT8: return 1;
  case TWTY_INT16: case TWTY_UINT16: case TWTY_BOOL: return 2;
  default: return 4;
  }
}

TW_UINT32 ReadListItem(const TW_UINT8* list, TW_UINT16 type, TW_UINT32 index)
{
  std::size_t width = ItemWidth(type);
  TW_UINT32 item = 0;
  // Reads width bytes at index times width into a zeroed item.
  std::memcpy(&item, list + index * width, width);
  return item;
}

void WriteListItem(TW_UINT8* list, TW_UINT16 type, TW_UINT32 index, TW_UINT32 item)
{
  std::memcpy(list + index * ItemWidth(type), &item, ItemWidth(type));
}

HGLOBAL OneValue(TW_UINT16 type, TW_UINT32 item)
{
  // GHND gives a zeroed, movable block; its handle goes to the application in hContainer.
  HGLOBAL h = GlobalAlloc(GHND, sizeof(TW_ONEVALUE));
  auto* one = static_cast<TW_ONEVALUE*>(GlobalLock(h));
  one->ItemType = type;
  one->Item = item;
  GlobalUnlock(h);
  return h;
}

HGLOBAL Range(TW_UINT16 type, TW_UINT32 minValue, TW_UINT32 maxValue, TW_UINT32 step,
              TW_UINT32 current)
{
  HGLOBAL h = GlobalAlloc(GHND, sizeof(TW_RANGE));
  auto* range = static_cast<TW_RANGE*>(GlobalLock(h));
  range->ItemType = type;
  range->MinValue = minValue;
  range->MaxValue = maxValue;
  range->StepSize = step;
  range->DefaultValue = current;
  // The default and the current value are both set to the current value.
  range->CurrentValue = current;
  GlobalUnlock(h);
  return h;
}

HGLOBAL List(TW_UINT16 con, TW_UINT16 type, const std::vector<TW_UINT32>& items,
             TW_UINT32 current, TW_UINT32 defaultIndex)
{
  // ItemList sits at different offsets, because an enumeration carries CurrentIndex and
  // DefaultIndex before its list and an array does not.
  std::size_t head = con == TWON_ENUMERATION ? offsetof(TW_ENUMERATION, ItemList)
                                             : offsetof(TW_ARRAY, ItemList);
  HGLOBAL h = GlobalAlloc(GHND, head + items.size() * ItemWidth(type) + 4);
  auto* bytes = static_cast<TW_UINT8*>(GlobalLock(h));
  if (con == TWON_ENUMERATION) {
    auto* e = reinterpret_cast<TW_ENUMERATION*>(bytes);
    e->ItemType = type;
    e->NumItems = static_cast<TW_UINT32>(items.size());
    e->CurrentIndex = current;
    e->DefaultIndex = defaultIndex;
  } else {
    auto* a = reinterpret_cast<TW_ARRAY*>(bytes);
    a->ItemType = type;
    a->NumItems = static_cast<TW_UINT32>(items.size());
  }
  for (std::size_t i = 0; i < items.size(); ++i)
    WriteListItem(bytes + head, type, static_cast<TW_UINT32>(i), items[i]);
  GlobalUnlock(h);
  return h;
}

TW_UINT16 Fail(TW_UINT16 condition)
{
  S.Condition = condition;
  return TWRC_FAILURE;
}

// A resolution answer by ResCon / ResValues / ResCurrent.
HGLOBAL ResolutionContainer(TW_UINT16* con, bool currentOnly)
{
  // Without settings, this is an enumeration of six FIX32 values.
  std::string kind = Setting("ResCon", "enum");
  std::vector<double> values = Numbers("ResValues", "75,100,150,200,300,600");
  // GETCURRENT always answers one FIX32 value, the resolution set, whatever ResCon says; onevalue
  // gives the first listed value, or 0 if none.
  if (currentOnly || kind == "onevalue") {
    *con = TWON_ONEVALUE;
    double value = currentOnly ? S.Resolution : (values.empty() ? 0 : values[0]);
    return OneValue(TWTY_FIX32, ToFix32(value));
  }
  // A range needs min, max and step, with an optional fourth value as current; with fewer values,
  // the code falls through to the null answer, which means unsupported.
  if (kind == "range" && values.size() >= 3) {
    *con = TWON_RANGE;
    double current = values.size() > 3 ? values[3] : S.Resolution;
    if (Setting("ResType", "fix32") == "int32") {
      // With ResType=int32 the values are truncated to whole INT32 items.
      auto item = [](double v) { return static_cast<TW_UINT32>(static_cast<TW_INT32>(v)); };
      return Range(TWTY_INT32, item(values[0]), item(values[1]), item(values[2]), item(current));
    }
    return Range(TWTY_FIX32, ToFix32(values[0]), ToFix32(values[1]), ToFix32(values[2]),
                 ToFix32(current));
  }
  if (kind == "enum" || kind == "array") {
    std::vector<TW_UINT32> items;
    // The current index is ResCurrent when given; otherwise it is the index of the value equal to
    // the resolution set (200 gives 3 with the defaults), else 0.
    TW_UINT32 current = static_cast<TW_UINT32>(SettingInt("ResCurrent", 0));
    for (std::size_t i = 0; i < values.size(); ++i) {
      items.push_back(ToFix32(values[i]));
      if (values[i] == S.Resolution && Setting("ResCurrent", "").empty())
        current = static_cast<TW_UINT32>(i);
    }
    *con = kind == "enum" ? TWON_ENUMERATION : TWON_ARRAY;
    HGLOBAL h = List(*con, TWTY_FIX32, items, current, 0);
    // NumItems is overwritten after the list is built, so the header can claim more or fewer items
    // than the block holds.
    if (!Setting("ResCount", "").empty() && h) {
      auto* bytes = static_cast<TW_UINT8*>(GlobalLock(h));
      const TW_UINT32 count = static_cast<TW_UINT32>(SettingInt("ResCount", 0));
      if (*con == TWON_ENUMERATION)
        reinterpret_cast<TW_ENUMERATION*>(bytes)->NumItems = count;
      else
        reinterpret_cast<TW_ARRAY*>(bytes)->NumItems = count;
      GlobalUnlock(h);
    }
    return h;
  }
  // Any other kind, none included, ends as CAPUNSUPPORTED in GetCapability.
  return nullptr;
}

HGLOBAL BalanceContainer(const char* conKey, const char* valuesKey, TW_UINT16* con)
{
  std::string kind = Setting(conKey, "range");
  // Defaults to a range of -1000 to 1000, step 10, current 0; a range needs four numbers, onevalue
  // takes the first, and anything else is unsupported.
  std::vector<double> v = Numbers(valuesKey, "-1000,1000,10,0");
  if (kind == "range" && v.size() >= 4) {
    *con = TWON_RANGE;
    return Range(TWTY_FIX32, ToFix32(v[0]), ToFix32(v[1]), ToFix32(v[2]), ToFix32(v[3]));
  }
  if (kind == "onevalue" && !v.empty()) {
    *con = TWON_ONEVALUE;
    return OneValue(TWTY_FIX32, ToFix32(v[0]));
  }
  return nullptr;
}

TW_UINT16 GetCapability(TW_CAPABILITY* cap, bool currentOnly)
{
  TW_UINT16 con = 0;
  HGLOBAL h = nullptr;
  switch (cap->Cap) {
  case ICAP_XRESOLUTION:
  case ICAP_YRESOLUTION:
    h = ResolutionContainer(&con, currentOnly);
    break;
  case ICAP_BRIGHTNESS:
    h = BalanceContainer("BriCon", "BriValues", &con);
    break;
  case ICAP_CONTRAST:
    h = BalanceContainer("ConCon", "ConValues", &con);
    break;
  case ICAP_PIXELTYPE: {
    std::vector<TW_UINT32> items;
    for (double v : Numbers("PixelTypes", "0,1,2")) items.push_back(static_cast<TW_UINT32>(v));
    con = TWON_ENUMERATION;
    // PixelDefault serves as both the current and the default index into PixelTypes, and the types
    // are listed as UINT16.
    TW_UINT32 def = static_cast<TW_UINT32>(SettingInt("PixelDefault", 2));
    h = List(con, TWTY_UINT16, items, def, def);
    break;
  }
  case ICAP_ORIENTATION:
    con = TWON_ONEVALUE;
    h = OneValue(TWTY_UINT16, TWOR_PORTRAIT);
    break;
  case ICAP_PIXELFLAVOR:
    con = TWON_ONEVALUE;
    h = OneValue(TWTY_UINT16, TWPF_CHOCOLATE);
    break;
  case CAP_DUPLEX:
    con = TWON_ONEVALUE;
    h = OneValue(TWTY_UINT16, 0);
    break;
  case ICAP_FRAMES:
    // ICAP_FRAMES is answered only when Frames is set; otherwise it is unsupported.
    if (SettingInt("Frames", 0)) {
      con = TWON_ONEVALUE;
      h = OneValue(TWTY_UINT16, 0);
    }
    break;
  default:
    break;
  }
  // Every unlisted capability, and each builder that returned null, ends here.
  if (!h) return Fail(TWCC_CAPUNSUPPORTED);
  cap->ConType = con;
  cap->hContainer = h;
  return TWRC_SUCCESS;
}

bool SetRefused(TW_UINT16 cap)
{
  for (const std::string& part : Split(Setting("RefuseSet", "")))
    if (std::strtoul(part.c_str(), nullptr, 16) == cap) return true;
  return false;
}

TW_UINT16 SetCapability(TW_CAPABILITY* cap)
{
  std::string line = std::string("SET ") + CapName(cap->Cap);
  double value = 0;
  bool haveValue = false;
  // A null handle or a failed lock is recorded as NOCONTAINER and refused with BADVALUE.
  auto* bytes = static_cast<TW_UINT8*>(cap->hContainer ? GlobalLock(cap->hContainer) : nullptr);
  if (!bytes) {
    Record("%s NOCONTAINER", line.c_str());
    return Fail(TWCC_BADVALUE);
  }
  switch (cap->ConType) {
  case TWON_ONEVALUE: {
    auto* one = reinterpret_cast<TW_ONEVALUE*>(bytes);
    value = ItemValue(one->ItemType, one->Item);
    haveValue = true;
    line += std::string(" ONEVALUE ") + TypeName(one->ItemType) + " " + Text(one->ItemType, value);
    break;
  }
  case TWON_RANGE: {
    auto* r = reinterpret_cast<TW_RANGE*>(bytes);
    // The value taken from a range is its CurrentValue.
    value = ItemValue(r->ItemType, r->CurrentValue);
    haveValue = true;
    line += std::string(" RANGE ") + TypeName(r->ItemType) + " " +
            Text(r->ItemType, ItemValue(r->ItemType, r->MinValue)) + " " +
            Text(r->ItemType, ItemValue(r->ItemType, r->MaxValue)) + " " +
            Text(r->ItemType, ItemValue(r->ItemType, r->StepSize)) + " " + Text(r->ItemType, value);
    break;
  }
  case TWON_ENUMERATION: {
    auto* e = reinterpret_cast<TW_ENUMERATION*>(bytes);
    line += std::string(" ENUMERATION ") + TypeName(e->ItemType);
    // At most 64 items are written to the record.
    for (TW_UINT32 i = 0; i < e->NumItems && i < 64; ++i)
      line += " " + Text(e->ItemType, ItemValue(e->ItemType, ReadListItem(e->ItemList, e->ItemType, i)));
    // An enumeration gives a value only when CurrentIndex is inside NumItems; otherwise the set is
    // recorded, then refused with BADVALUE.
    if (e->CurrentIndex < e->NumItems) {
      value = ItemValue(e->ItemType, ReadListItem(e->ItemList, e->ItemType, e->CurrentIndex));
      haveValue = true;
    }
    break;
  }
  default:
    line += " CONTAINER?";
    break;
  }
  // The line is recorded before the refusal decision, so refused sets and sets with no value
  // appear in the record too.
  GlobalUnlock(cap->hContainer);
  bool refused = SetRefused(cap->Cap);
  Record("%s%s", line.c_str(), refused ? " REFUSED" : "");
  if (refused || !haveValue) return Fail(TWCC_BADVALUE);
  // Only the X resolution and the pixel type change the state; every other accepted set, Y
  // resolution included, is only recorded.
  if (cap->Cap == ICAP_XRESOLUTION) S.Resolution = value;
  if (cap->Cap == ICAP_PIXELTYPE) S.PixelType = static_cast<int>(value);
  return TWRC_SUCCESS;
}

void Signal(TW_UINT16 msg)
{
  // Looks up a manager already loaded in the process and does not load one; without it, rc 0xFFFF
  // is recorded.
  HMODULE dsm = GetModuleHandleA("twain_32.dll");
  auto entry = dsm ? reinterpret_cast<DSMENTRYPROC>(
                       reinterpret_cast<void*>(GetProcAddress(dsm, "DSM_Entry")))
                   : nullptr;
  // The source sends the notice to the application through DSM_Entry, with its own identity as
  // origin and the application's as destination.
  TW_UINT16 rc = entry ? entry(&S.Self, &S.App, DG_CONTROL, DAT_NULL, msg, nullptr) : 0xFFFF;
  // Any message other than XFERREADY is labelled CLOSEDSREQ.
  Record("SIGNAL %s rc=%u", msg == MSG_XFERREADY ? "XFERREADY" : "CLOSEDSREQ", rc);
}

void StartBatch()
{
  // Pages is read at the start of each batch, so each Scan click starts a full batch.
  S.Pending = SettingInt("Pages", 2);
  S.Taken = 0;
}

LRESULT CALLBACK HiddenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_SIGNAL) {
    // A notice that arrives after the source was disabled is dropped.
    if (S.Enabled) Signal(static_cast<TW_UINT16>(wParam));
    return 0;
  }
  // ReadyAfterMs: the notice comes that long after the enable returned, as
  // a real scanner's pages come.
  if (message == WM_TIMER && wParam == ReadyTimer) {
    // Killed at once, so the timer fires only once.
    KillTimer(window, ReadyTimer);
    if (S.Enabled) Signal(S.Notice);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK UiProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // Scan starts a new batch and signals it; Close, like closing the window, asks the application
  // to close the source.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDOK) {
      StartBatch();
      Signal(MSG_XFERREADY);
    } else if (LOWORD(wParam) == IDCANCEL) {
      Signal(MSG_CLOSEDSREQ);
    }
    return 0;
  }
  if (message == WM_CLOSE) {
    Signal(MSG_CLOSEDSREQ);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterClasses()
{
  // Called on every open; once a class exists, its registration fails again and the first one
  // stays in use.
  WNDCLASSA wc{};
  wc.hInstance = Instance;
  wc.lpfnWndProc = HiddenProc;
  wc.lpszClassName = HiddenClass;
  RegisterClassA(&wc);
  wc.lpfnWndProc = UiProc;
  wc.lpszClassName = UiClass;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassA(&wc);
}

void ShowInterface(HWND parent)
{
  // The Scan and Close buttons carry IDOK and IDCANCEL, which UiProc receives through WM_COMMAND.
  S.Ui = CreateWindowExA(0, UiClass, "Velmora Test Source", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                         100, 100, 260, 120, parent, nullptr, Instance, nullptr);
  CreateWindowExA(0, "BUTTON", "Scan", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 20, 30, 90, 26,
                  S.Ui, reinterpret_cast<HMENU>(IDOK), Instance, nullptr);
  CreateWindowExA(0, "BUTTON", "Close", WS_CHILD | WS_VISIBLE, 130, 30, 90, 26, S.Ui,
                  reinterpret_cast<HMENU>(IDCANCEL), Instance, nullptr);
}

void FillIdentity(TW_IDENTITY* id, const std::string& name)
{
  // The Id given by the manager is kept across the reset.
  TW_UINT32 keep = id->Id;
  std::memset(id, 0, sizeof *id);
  id->Id = keep;
  id->Version.MajorNum = 1;
  id->Version.MinorNum = 0;
  id->Version.Language = TWLG_USA;
  id->Version.Country = TWCY_USA;
  std::strcpy(id->Version.Info, "test source");
  id->ProtocolMajor = 1;
  id->ProtocolMinor = 7;
  id->SupportedGroups = DG_CONTROL | DG_IMAGE;
  std::strcpy(id->Manufacturer, "Velmora Tests");
  std::strcpy(id->ProductFamily, "Test Scanner");
  // Copies at most one byte less than the field, and the zeroed struct supplies the terminator;
  // longer names are cut.
  std::strncpy(id->ProductName, name.c_str(), sizeof id->ProductName - 1);
}

// Page n of the batch (1-based): every byte of row y at column byte i is
// (n x 16 + y + i) & 0xFF, so a test can tell the pages and rows apart.
HGLOBAL MakePage(int n)
{
  int bits = SettingInt("Bits", 0);
  // Bits=0 follows the pixel type: BW gives 1, GRAY gives 8, and any other type gives 24.
  if (bits == 0) bits = S.PixelType == TWPT_BW ? 1 : S.PixelType == TWPT_GRAY ? 8 : 24;
  int width = SettingInt("Width", 40), height = SettingInt("Height", 30);
  int dpi = SettingInt("Dpi", -1);
  // Dpi=-1 writes the resolution set; Dpi=0 writes zero pixels per metre.
  if (dpi < 0) dpi = static_cast<int>(S.Resolution);
  bool bad = SettingInt("BadAt", 0) == n;
  std::string kind = bad ? Setting("BadKind", "") : "";
  if (kind == "null") return nullptr;
  if (kind == "4bit") bits = 4;
  // The table size for the depth; 24 bits has no table.
  int colors = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
  // Without ClrUsed, biClrUsed equals the full table size; for example Bits=8 with ClrUsed=16
  // writes a 16-entry table.
  const int clrUsed = Setting("ClrUsed", "").empty() ? colors : SettingInt("ClrUsed", colors);
  const int entries = clrUsed ? clrUsed : colors;
  // Rows are padded to 4 bytes: a width of 40 takes 120 bytes at 24 bits and 8 bytes at 1 bit.
  int rowBytes = ((width * bits + 31) / 32) * 4;
  const std::size_t header = kind == "v5header" ? sizeof(BITMAPV5HEADER) : sizeof(BITMAPINFOHEADER);
  // For example, 40 by 30 at 24 bits needs 40 + 0 + 120 x 30 = 3640 bytes.
  std::size_t size = header + entries * sizeof(RGBQUAD) + static_cast<std::size_t>(rowBytes) * height;
  // A truncated page gets only a header and 8 bytes, and nothing past the header is written.
  HGLOBAL h = GlobalAlloc(GHND, kind == "truncated" ? sizeof(BITMAPINFOHEADER) + 8 : size);
  if (!h) return nullptr;
  auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
  // A short header claims 12 bytes, yet is filled as a 40-byte header.
  info->biSize = kind == "shortheader" ? 12 : static_cast<DWORD>(header);
  info->biWidth = width;
  info->biHeight = kind == "topdown" ? -height : height;
  info->biPlanes = 1;
  info->biBitCount = static_cast<WORD>(bits);
  info->biCompression = kind == "compressed" ? BI_RLE8 : BI_RGB;
  // Converts dots per inch to pixels per metre, rounded: 200 gives 7874.
  info->biXPelsPerMeter = static_cast<LONG>(dpi / 0.0254 + 0.5);
  info->biYPelsPerMeter = info->biXPelsPerMeter;
  info->biClrUsed = static_cast<DWORD>(clrUsed);
  if (kind != "truncated") {
    if (kind == "v5header") reinterpret_cast<BITMAPV5HEADER*>(info)->bV5CSType = 0x73524742; // sRGB
    auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + header);
    for (int i = 0; i < entries; ++i) {
      // A grey ramp: two entries are 0 and 255, sixteen step by 17, and 256 equal their index.
      BYTE v = static_cast<BYTE>(colors == 2 ? i * 255 : i * 255 / (colors - 1));
      // InvertTable affects only two-entry tables.
      if (colors == 2 && SettingInt("InvertTable", 0)) v = static_cast<BYTE>(255 - v);
      table[i].rgbBlue = table[i].rgbGreen = table[i].rgbRed = v;
    }
    // The pixels start right after the table.
    BYTE* rows = reinterpret_cast<BYTE*>(table + entries);
    for (int y = 0; y < height; ++y)
      for (int i = 0; i < rowBytes; ++i)
        rows[static_cast<std::size_t>(y) * rowBytes + i] = static_cast<BYTE>(n * 16 + y + i);
  }
  GlobalUnlock(h);
  return h;
}

// The page's pixels, table and resolution as a DIB section; null for a page
// without a bottom-up BI_RGB 40-byte header (those broken kinds go as blocks).
// The block stays the caller's.
HBITMAP BitmapOf(HGLOBAL page, bool topDown)
{
  auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(page));
  if (!info) return nullptr;
  HBITMAP bitmap = nullptr;
  if (info->biSize == sizeof(BITMAPINFOHEADER) && info->biCompression == BI_RGB && info->biHeight > 0) {
    // The table size is biClrUsed, or the full table for the depth when it is 0; pages deeper than
    // 8 bits have none.
    const int colors = info->biBitCount <= 8 ? static_cast<int>(info->biClrUsed ? info->biClrUsed : 1u << info->biBitCount) : 0;
    std::vector<BYTE> header(sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD));
    std::memcpy(header.data(), info, header.size());
    auto* bmi = reinterpret_cast<BITMAPINFO*>(header.data());
    const int height = info->biHeight;
    // With a negative height the section stores rows top down, so the rows are copied in reverse
    // to keep the same picture.
    if (topDown) bmi->bmiHeader.biHeight = -height;
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
      // Uses the same 4-byte row padding as MakePage, so one row of the block copies exactly into
      // one row of the section.
      const std::size_t stride = ((info->biWidth * info->biBitCount + 31) / 32) * 4;
      const BYTE* rows = reinterpret_cast<const BYTE*>(info) + header.size();
      for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(bits) + (topDown ? height - 1 - y : y) * stride, rows + y * stride, stride);
    }
  }
  GlobalUnlock(page);
  return bitmap;
}

TW_UINT16 NativeTransfer(TW_MEMREF data)
{
  // A transfer while disabled, or with nothing pending, is a sequence error.
  if (!S.Enabled || S.Pending <= 0) return Fail(TWCC_SEQERROR);
  int n = S.Taken + 1;
  // A cancelled or failed page still sets InTransfer, so the application's ENDXFER is accepted and
  // counts it: with Pages=2 and CancelAt=1, the first ENDXFER leaves 1.
  if (SettingInt("CancelAt", 0) == n) {
    Record("XFER %d CANCEL", n);
    S.InTransfer = true;
    return TWRC_CANCEL;
  }
  if (SettingInt("FailAt", 0) == n) {
    Record("XFER %d FAIL", n);
    S.InTransfer = true;
    return Fail(static_cast<TW_UINT16>(SettingInt("FailCode", TWCC_BUMMER)));
  }
  HGLOBAL page = MakePage(n);
  const std::string form = Setting("Transfer", "memory");
  // The memory form, a null page, and any page BitmapOf refuses are all handed over as the block
  // itself.
  HBITMAP bitmap = page && form != "memory" ? BitmapOf(page, form == "topdownbitmap") : nullptr;
  if (bitmap) {
    // The block is freed once its pixels are in the section.
    GlobalFree(page);
    // The application owns the bitmap from here on.
    *static_cast<TW_UINT32*>(data) = static_cast<TW_UINT32>(reinterpret_cast<UINT_PTR>(bitmap));
  } else {
    *static_cast<TW_HANDLE*>(data) = page;
  }
  S.InTransfer = true;
  // Counts only pages actually handed over, not cancelled or failed ones.
  ++S.PageCounter;
  Record("XFER %d", n);
  Record("HANDLE %d %p", n, bitmap ? static_cast<void*>(bitmap) : static_cast<void*>(page));
  return TWRC_XFERDONE;
}

TW_UINT16 Control(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data, TW_IDENTITY* origin)
{
  switch (dat) {
  case DAT_IDENTITY:
    if (msg == MSG_GET) {
      std::vector<std::string> names = Split(Setting("Sources", "Alpha,Beta,Gamma"));
      // An empty Sources list offers no source.
      if (names.empty()) return Fail(TWCC_NODS);
      if (!S.Open) {
        // The manager asks until a name repeats; the repeat ends its round,
        // and the next round (the file may stay loaded) starts again at the first.
        std::size_t index = static_cast<std::size_t>(DetectIndex);
        // An index past the end gives the first name and resets the counter. With Alpha,Beta,Gamma
        // the calls give Alpha, Beta, Gamma, then Alpha again (the repeat), and the next round
        // starts at Alpha.
        FillIdentity(static_cast<TW_IDENTITY*>(data), names[index < names.size() ? index : 0]);
        DetectIndex = index < names.size() ? DetectIndex + 1 : 0;
      } else {
        // While open, the answer is the open source's own name.
        FillIdentity(static_cast<TW_IDENTITY*>(data), S.Self.ProductName);
      }
      return TWRC_SUCCESS;
    }
    if (msg == MSG_OPENDS) {
      auto* id = static_cast<TW_IDENTITY*>(data);
      std::vector<std::string> names = Split(Setting("Sources", "Alpha,Beta,Gamma"));
      std::string name = names.empty() ? "" : names[0];
      // The requested name is matched against the list; an unknown or empty name opens the first
      // source.
      for (const std::string& n : names)
        if (n == id->ProductName) name = n;
      // Recorded before the refusal checks, so refused opens appear in the record too.
      Record("OPENDS %s asked=%s", name.c_str(), id->ProductName);
      if (S.Open || SettingInt("FailOpen", 0)) return Fail(TWCC_OPERATIONERROR);
      if (id->ProductName[0] == '\0' && SettingInt("RefuseEmptyName", 0)) return Fail(TWCC_BADVALUE);
      FillIdentity(id, name);
      // Each open starts from fresh state, then records its own identity and the application's.
      S = TState();
      S.Open = true;
      S.Self = *id;
      if (origin) S.App = *origin;
      {
        std::vector<double> types = Numbers("PixelTypes", "0,1,2");
        std::size_t index = static_cast<std::size_t>(SettingInt("PixelDefault", 2));
        // PixelDefault indexes PixelTypes; an index outside the list falls back to RGB.
        S.PixelType = index < types.size() ? static_cast<int>(types[index]) : TWPT_RGB;
      }
      RegisterClasses();
      // A message-only window that receives the posted and timed notices.
      S.Hidden = CreateWindowExA(0, HiddenClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 Instance, nullptr);
      return TWRC_SUCCESS;
    }
    if (msg == MSG_CLOSEDS) {
      // Closing destroys both windows and resets the state, whether or not the source is enabled.
      Record("CLOSEDS enabled=%d", S.Enabled ? 1 : 0);
      if (S.Ui) DestroyWindow(S.Ui);
      if (S.Hidden) DestroyWindow(S.Hidden);
      S = TState();
      return TWRC_SUCCESS;
    }
    break;
  case DAT_USERINTERFACE: {
    auto* ui = static_cast<TW_USERINTERFACE*>(data);
    if (msg == MSG_ENABLEDS) {
      Record("ENABLEDS ui=%u parent=%d", ui->ShowUI, ui->hParent ? 1 : 0);
      int refuse = SettingInt("FailEnable", 0);
      // FailEnable is checked before the sequence check, so it refuses even a first enable.
      if (refuse) return Fail(static_cast<TW_UINT16>(refuse));
      if (S.Enabled) return Fail(TWCC_SEQERROR);
      S.Enabled = true;
      // With its own interface, the source starts a batch only when Scan is clicked.
      if (ui->ShowUI) {
        ShowInterface(static_cast<HWND>(ui->hParent));
      } else {
        StartBatch();
        // CloseRequest still starts a batch, but sends the close request in place of the ready
        // notice.
        const TW_UINT16 notice = SettingInt("CloseRequest", 0) ? MSG_CLOSEDSREQ : MSG_XFERREADY;
        const int delayMs = SettingInt("ReadyAfterMs", 0);
        if (SettingInt("ReadyInEnable", 0)) {
          // The notice given before the enable request returns.
          Signal(notice);
          // PumpInEnable: the source then runs the thread's messages before
          // it returns, as a source with a progress window does: the
          // application may take the notice, and the pages, inside the enable.
          if (SettingInt("PumpInEnable", 0)) {
            // The pump stops after 3 seconds, or earlier when the source is disabled or every page
            // is taken.
            const DWORD until = GetTickCount() + 3000;
            MSG message;
            while (S.Enabled && S.Pending > 0 && GetTickCount() < until) {
              if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
              } else {
                Sleep(10);
              }
            }
            Record("ENABLEDS returns pending=%d", S.Pending);
          }
        } else if (delayMs > 0) {
          S.Notice = notice;
          // S.Notice tells the timer handler which message to send.
          SetTimer(S.Hidden, ReadyTimer, static_cast<UINT>(delayMs), nullptr);
        } else {
          // By default the notice is posted, so it arrives only after the enable has returned,
          // from the thread's message loop.
          PostMessageA(S.Hidden, WM_SIGNAL, notice, 0);
        }
      }
      return TWRC_SUCCESS;
    }
    if (msg == MSG_DISABLEDS) {
      Record("DISABLEDS pending=%d", S.Pending);
      // Pending is kept, but NativeTransfer refuses pages once the source is disabled.
      S.Enabled = false;
      if (S.Ui) DestroyWindow(S.Ui);
      S.Ui = nullptr;
      return TWRC_SUCCESS;
    }
    break;
  }
  case DAT_PENDINGXFERS: {
    auto* pending = static_cast<TW_PENDINGXFERS*>(data);
    if (msg == MSG_ENDXFER) {
      if (!S.InTransfer) {
        Record("ENDXFER out of sequence");
        return Fail(TWCC_SEQERROR);
      }
      S.InTransfer = false;
      // Taken counts pages ended; Pending never goes below 0, and a Count of 0 tells the
      // application the batch is over.
      ++S.Taken;
      if (S.Pending > 0) --S.Pending;
      pending->Count = static_cast<TW_UINT16>(S.Pending);
      Record("ENDXFER count=%d", S.Pending);
      return TWRC_SUCCESS;
    }
    if (msg == MSG_RESET) {
      // Drops every remaining page and any open transfer.
      S.Pending = 0;
      S.InTransfer = false;
      pending->Count = 0;
      Record("RESET");
      return TWRC_SUCCESS;
    }
    if (msg == MSG_GET) {
      pending->Count = static_cast<TW_UINT16>(S.Pending);
      return TWRC_SUCCESS;
    }
    break;
  }
  case DAT_CAPABILITY: {
    auto* cap = static_cast<TW_CAPABILITY*>(data);
    // GET and GETCURRENT share one builder; only the resolution answer depends on which was asked.
    if (msg == MSG_GET || msg == MSG_GETCURRENT) {
      Record("%s %s", msg == MSG_GET ? "GET" : "GETCURRENT", CapName(cap->Cap));
      return GetCapability(cap, msg == MSG_GETCURRENT);
    }
    if (msg == MSG_SET) return SetCapability(cap);
    break;
  }
  case DAT_STATUS: {
    auto* status = static_cast<TW_STATUS*>(data);
    // Reports the condition once, then clears it, so a second query gives TWCC_SUCCESS.
    status->ConditionCode = S.Condition;
    status->Reserved = 0;
    Record("STATUS %u", S.Condition);
    S.Condition = TWCC_SUCCESS;
    return TWRC_SUCCESS;
  }
  case DAT_EVENT: {
    auto* event = static_cast<TW_EVENT*>(data);
    // Never claims an event, so every window message stays the application's.
    event->TWMessage = MSG_NULL;
    return TWRC_NOTDSEVENT;
  }
  default:
    break;
  }
  Record("UNSUPPORTED CONTROL %04x %04x", dat, msg);
  return Fail(TWCC_BADPROTOCOL);
}

TW_UINT16 Image(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
  if (dat == DAT_IMAGENATIVEXFER && msg == MSG_GET) return NativeTransfer(data);
  // Image info is answered only when InfoDpi has a value; otherwise the request falls through and
  // is refused.
  if (dat == DAT_IMAGEINFO && msg == MSG_GET && !Setting("InfoDpi", "").empty()) {
    auto* info = static_cast<TW_IMAGEINFO*>(data);
    std::memset(info, 0, sizeof *info);
    int dpi = SettingInt("InfoDpi", -1);
    if (dpi < 0) dpi = static_cast<int>(S.Resolution);
    // Only the whole parts are set; the fractions and every other field stay zero.
    info->XResolution.Whole = info->YResolution.Whole = static_cast<TW_INT16>(dpi);
    Record("GET IMAGEINFO %d", dpi);
    return TWRC_SUCCESS;
  }
  if (dat == DAT_IMAGELAYOUT) {
    auto* layout = static_cast<TW_IMAGELAYOUT*>(data);
    if (msg == MSG_GET) {
      std::memset(layout, 0, sizeof *layout);
      // The frame answered runs from 0,0 to 8 by 11 in whole units.
      layout->Frame.Right.Whole = 8;
      layout->Frame.Bottom.Whole = 11;
      Record("GET LAYOUT");
      return TWRC_SUCCESS;
    }
    if (msg == MSG_SET) {
      // A layout set is recorded and accepted, but nothing is stored.
      auto fix = [](TW_FIX32 f) { return f.Whole + f.Frac / 65536.0; };
      Record("SET LAYOUT %.2f %.2f %.2f %.2f", fix(layout->Frame.Left), fix(layout->Frame.Top),
             fix(layout->Frame.Right), fix(layout->Frame.Bottom));
      return TWRC_SUCCESS;
    }
  }
  Record("UNSUPPORTED IMAGE %04x %04x", dat, msg);
  return Fail(TWCC_BADPROTOCOL);
}

} // namespace

extern "C" TW_UINT16 WINAPI DS_Entry(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat,
                                    TW_UINT16 msg, TW_MEMREF data)
{
  // Null data is refused, except for the DG_CONTROL DAT_NULL messages.
  if (!data && !(dg == DG_CONTROL && dat == DAT_NULL)) return Fail(TWCC_BADVALUE);
  // The manager opens a source without an origin; the application's
  // identity arrives with its first request.
  if (S.Open && origin && S.App.Id == 0) S.App = *origin;
  // Dispatches on the data group; any other group is a protocol error.
  if (dg == DG_CONTROL) return Control(dat, msg, data, origin);
  if (dg == DG_IMAGE) return Image(dat, msg, data);
  return Fail(TWCC_BADPROTOCOL);
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
  if (reason == DLL_PROCESS_ATTACH) Instance = instance;
  // The window classes are unregistered when the file is unloaded.
  if (reason == DLL_PROCESS_DETACH) {
    UnregisterClassA(HiddenClass, Instance);
    UnregisterClassA(UiClass, Instance);
  }
  return TRUE;
}
