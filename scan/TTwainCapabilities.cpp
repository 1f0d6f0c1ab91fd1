// What the current device can do, and the values set before a scan
// without the scanner's own interface.
#include <cstdio>
#include "scan/ColourModes.h"
#include <cstring>
#include <string>
#include "base/MessageBoxes.h"
#include "base/SettingsStore.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"
#include "scan/ScanPageSizes.h"
#include "scan/TTwain.h"
#include "scan/TTwainCapability.h"
#include "scan/TwainItems.h"

namespace {

// Each Neg key decides whether a capability is asked of the source, and each Use key whether it is
// set before a scan. A value of 0 switches the step off. Each call site gives its own default, and
// NegPage and UsePage are the ones that default to 0.
int TwPage(const char* name, int defaultValue)
{
  return ReadSettingInt("TWPage", name, defaultValue);
}

std::string Number(int value)
{
  return std::to_string(value);
}

} // namespace

void TTwain::LoadColorNames(char names[3][21])
{
  for (int i = 0; i < 3; ++i) {
    // Each name starts empty, so it stays empty when there is no string module.
    names[i][0] = '\0';
    if (Strings) Strings->LoadString(ColourModeNameId(FirstColourMode + i), names[i], 21);
  }
}

void TTwain::InitScannerSet()
{
  if (CapabilitiesKnown) return;
  // The running scan's source is not asked, nor closed, in between.
  if (TWDSOpen) return;
  // When WIA answers, TWAIN is never asked. When it does not answer, the TWAIN road below runs,
  // and the WIA library is freed before it starts.
  if (UseWia() && EnableWia()) {
    const bool answered = WiaCapabilities();
    DisableWia();
    if (answered) {
      CapabilitiesKnown = true;
      return;
    }
  }
  // Pixel flavour and duplex are asked only to be logged. The other six answers say whether the
  // settings pages may change that value.
  bool manager = EnableDSM();
  if (manager && OpenDS()) {
    WriteDebugLog("Start Negotiating Device - \n");
    NegotiatePixelFlavor();
    NegotiateDuplex();
    Settings->Depth.ResolutionSettable = NegotiateResolution();
    Settings->Balance.BrightnessSettable = NegotiateBrightness();
    Settings->Balance.ContrastSettable = NegotiateContrast();
    Settings->Depth.ColorSettable = NegotiateColor();
    Settings->Page.PageSettable = NegotiatePage();
    Settings->Page.OrientationSettable = NegotiateOrientation();
    // Becomes true only once a source has opened and been negotiated.
    CanScanWithoutUI = true;
    WriteDebugLog("End Negotiating Device - \n\n");
    CloseDS();
    // Only a source that answered is known: one that did not open is asked
    // again, instead of being scanned with its interface from then on.
    CapabilitiesKnown = true;
  }
  // Without a manager there is nothing to learn, and its box would come again.
  if (!manager) CapabilitiesKnown = true;
  // Runs on every TWAIN path, also when EnableDSM did not open the manager.
  DisableDSM();
}

bool TTwain::NegotiateResolution()
{
  TTWAINDepthStruct& depth = Settings->Depth;
  depth.ResolutionList.Clear();
  // With NegRes 0, a fixed list is offered without asking the source, and index 4 selects 300. The
  // stored Resolution is left unchanged and the value counts as settable.
  if (TwPage("NegRes", 1) == 0) {
    static const int standard[] = {75, 100, 150, 200, 300, 400, 600, 1200};
    for (int r : standard) depth.ResolutionList.AddString(Number(r));
    depth.ResolutionList.Select(4);
    return true;
  }
  // TWON_DONTCARE16 accepts whatever container the source answers with. The switch below reads
  // four of them, and any other leaves the list empty, so false is returned.
  TTwainCapability cap(ICAP_XRESOLUTION, TWON_DONTCARE16);
  if (QueryCapability(MSG_GET, cap) != TWRC_SUCCESS) {
    WriteDebugLog("   NegotiateResolution - Error\n");
    return false;
  }
  auto* bytes = cap.As<TW_UINT8>();
  if (!bytes) {
    WriteDebugLog("   NegotiateResolution - Error\n");
    return false;
  }
  depth.ResolutionConType = cap.ConType();
  int first = -1, current = -1;
  bool added = false;
  std::string log = "   NegotiateResolution - ";
  // Lists each standard resolution once. The first one listed is kept for the case where the
  // source's current value is not in the list.
  auto add = [&](int value) {
    if (!IsStandardResolution(value) || depth.ResolutionList.Find(Number(value)) >= 0) return false;
    depth.ResolutionList.AddString(Number(value));
    log += Number(value) + ", ";
    if (!added) first = value;
    added = true;
    return true;
  };
  bool answer = false;
  bool chooseCurrent = true;
  switch (cap.ConType()) {
  case TWON_ARRAY: {
    auto* a = reinterpret_cast<TW_ARRAY*>(bytes);
    depth.ResolutionItemType = a->ItemType;
    log += "TWON_ARRAY: ";
    for (TW_UINT32 i = 0; i < a->NumItems; ++i) add(TwainListItemToInt(a->ItemList, a->ItemType, i));
    // An array carries no current value, so the first listed value stands in for it.
    current = first;
    break;
  }
  case TWON_ENUMERATION: {
    auto* e = reinterpret_cast<TW_ENUMERATION*>(bytes);
    depth.ResolutionItemType = e->ItemType;
    log += "TWON_ENUMERATION: ";
    int last = -1;
    for (TW_UINT32 i = 0; i < e->NumItems; ++i) {
      last = TwainListItemToInt(e->ItemList, e->ItemType, i);
      add(last);
    }
    // If no item of a non-empty enumeration was listed, first falls back to the last item read.
    if (e->NumItems > 0 && !added) first = last;
    if (e->CurrentIndex < e->NumItems)
      current = TwainListItemToInt(e->ItemList, e->ItemType, e->CurrentIndex);
    break;
  }
  case TWON_RANGE: {
    auto* r = reinterpret_cast<TW_RANGE*>(bytes);
    depth.ResolutionItemType = r->ItemType;
    log += "TWON_RANGE: ";
    int minimum = TwainItemToInt(r->ItemType, r->MinValue);
    int maximum = TwainItemToInt(r->ItemType, r->MaxValue);
    int step = TwainItemToInt(r->ItemType, r->StepSize);
    // A reversed range or a zero step is replaced by 1 to 400 in steps of 1 before it is walked.
    if (maximum < minimum || step == 0) {
      minimum = 1;
      maximum = 400;
      step = 1;
    }
    WalkResolutionRange(minimum, maximum, step, [&](int v) { add(v); });
    current = TwainItemToInt(r->ItemType, r->CurrentValue);
    break;
  }
  case TWON_ONEVALUE: {
    auto* one = reinterpret_cast<TW_ONEVALUE*>(bytes);
    depth.ResolutionItemType = one->ItemType;
    log += "TWON_ONEVALUE: ";
    current = TwainItemToInt(one->ItemType, one->Item);
    add(current);
    // A single value is not chosen for the user, and the result is true only when that value is a
    // standard one.
    chooseCurrent = false;
    break;
  }
  default:
    chooseCurrent = false;
    break;
  }
  // A choice is made only while the user has none (0). For example, with the list 75, 150, 300 and
  // a current value of 200, the first entry is selected and Resolution becomes 75.
  if (chooseCurrent && depth.Resolution == 0) {
    if (depth.ResolutionList.SelectString(Number(current))) {
      depth.Resolution = current;
    } else {
      depth.ResolutionList.Select(0);
      depth.Resolution = first;
    }
  }
  answer = added;
  log += "current: " + Number(current) + "\n";
  WriteDebugLog(log.c_str());
  return answer;
}

// Brightness and contrast come as a range; a reversed one stands for the
// protocol's default of 0 to 1000.
bool TTwain::NegotiateBalance(const char* name, const char* stepLabel, TW_UINT16 capability, TBalanceRange range)
{
  TTwainCapability cap(capability, TWON_RANGE);
  if (QueryCapability(MSG_GET, cap) != TWRC_SUCCESS) {
    WriteDebugLog(("   " + std::string(name) + " - ").c_str());
    LogConditionCode(TWRC_FAILURE);
    return false;
  }
  auto* bytes = cap.As<TW_UINT8>();
  // The container type is stored even when it is no range. SetBrightness and SetContrast skip a
  // value whose type is TWON_ONEVALUE.
  range.ConType = cap.ConType();
  bool answer = false;
  if (bytes && cap.ConType() == TWON_RANGE) {
    auto* r = reinterpret_cast<TW_RANGE*>(bytes);
    range.ItemType = r->ItemType;
    int minimum = TwainItemToInt(r->ItemType, r->MinValue), maximum = TwainItemToInt(r->ItemType, r->MaxValue);
    int step = TwainItemToInt(r->ItemType, r->StepSize), current = TwainItemToInt(r->ItemType, r->CurrentValue);
    // A reversed range is replaced by 0 to 1000 in steps of 1, current 500. Otherwise a step of 0
    // or less becomes 1. The current value is only logged.
    if (maximum < minimum) {
      minimum = 0;
      maximum = 1000;
      step = 1;
      current = 500;
    }
    if (step <= 0) step = 1;
    range.Min = minimum;
    range.Max = maximum;
    range.Step = step;
    WriteDebugLog(("   " + std::string(name) + " - Min: " + Number(minimum) + ", Max: " + Number(maximum) + ", " +
                   stepLabel + ": " + Number(step) + ", Current: " + Number(current) + "\n").c_str());
    answer = true;
  } else {
    WriteDebugLog(("   " + std::string(name) + " - Not a RANGE structure returned\n").c_str());
  }
  return answer;
}

bool TTwain::NegotiateBrightness()
{
  TTWAINBalanceStruct& b = Settings->Balance;
  // With NegBri 0, the source is not asked and brightness is not settable. NegotiateContrast does
  // the same with NegCon.
  if (TwPage("NegBri", 1) == 0) return false;
  return NegotiateBalance("NegotiateBrightness", "Stepsize", ICAP_BRIGHTNESS,
                          {b.BrightnessConType, b.BrightnessItemType, b.BrightnessMin, b.BrightnessMax, b.BrightnessStep});
}

bool TTwain::NegotiateContrast()
{
  TTWAINBalanceStruct& b = Settings->Balance;
  if (TwPage("NegCon", 1) == 0) return false;
  return NegotiateBalance("NegotiateContrast", "StepSize", ICAP_CONTRAST,
                          {b.ContrastConType, b.ContrastItemType, b.ContrastMin, b.ContrastMax, b.ContrastStep});
}

bool TTwain::NegotiateColor()
{
  TTWAINDepthStruct& depth = Settings->Depth;
  depth.ColorList.Clear();
  char names[3][21];
  LoadColorNames(names);
  if (TwPage("NegCol", 1) == 0) {
    // With NegCol 0, all three names are offered without asking the source.
    for (auto& name : names) depth.ColorList.AddString(name);
    depth.ColorList.Select(0);
    return true;
  }
  TTwainCapability cap(ICAP_PIXELTYPE, TWON_ENUMERATION);
  if (QueryCapability(MSG_GET, cap) != TWRC_SUCCESS) {
    WriteDebugLog("   NegotiateColor - ");
    LogConditionCode(TWRC_FAILURE);
    return false;
  }
  auto* bytes = cap.As<TW_UINT8>();
  depth.ColorConType = cap.ConType();
  bool added = false;
  int chosen = 0;
  std::string log = "   NegotiateColor - ";
  if (bytes && cap.ConType() == TWON_ENUMERATION) {
    auto* e = reinterpret_cast<TW_ENUMERATION*>(bytes);
    depth.ColorItemType = e->ItemType;
    if (e->ItemType == TWTY_UINT16) {
      for (TW_UINT32 i = 0; i < e->NumItems; ++i) {
        int type = TwainListItemToInt(e->ItemList, e->ItemType, i);
        // Only black and white, gray and RGB are kept. The types are used as indexes into the
        // names, so the list follows the source's order.
        if (type < TWPT_BW || type > TWPT_RGB) continue;
        static const char* const logNames[] = {"BW, ", "Gray, ", "RGB, "};
        depth.ColorList.AddString(names[type]);
        log += logNames[type];
        added = true;
        // Black and white, gray and RGB become colour modes 1, 2 and 3, as SetColor reads them
        // back. The source's default is taken only while no mode is chosen (0), and chosen stays 0
        // otherwise, so nothing is stored.
        if (i == e->DefaultIndex && depth.ColorMode == 0) chosen = type + 1;
      }
    }
  }
  // The source's default becomes the user's choice: stored, so that the next
  // start, which takes the lists from the cache without asking, has it too.
  if (chosen) StoreColorMode(depth, chosen);
  WriteDebugLog((log + "\n").c_str());
  return added;
}

bool TTwain::NegotiatePage()
{
  // NegPage defaults to 0, so the page size is settable only when it is switched on and the source
  // answers the frames query.
  if (TwPage("NegPage", 0) == 0) return false;
  TTwainCapability cap(ICAP_FRAMES, TWON_DONTCARE16);
  TW_UINT16 rc = QueryCapability(MSG_GET, cap);
  WriteDebugLog("   NegotiateFrames - ");
  LogConditionCode(rc);
  return rc == TWRC_SUCCESS;
}

bool TTwain::NegotiateOrientation()
{
  // Unlike the other steps, NegOri 0 makes orientation settable without asking the source.
  if (TwPage("NegOri", 1) == 0) return true;
  TTwainCapability cap(ICAP_ORIENTATION, TWON_DONTCARE16);
  TW_UINT16 rc = QueryCapability(MSG_GET, cap);
  WriteDebugLog("   NegotiateOrientation - ");
  LogConditionCode(rc);
  if (rc != TWRC_SUCCESS) return false;
  Settings->Page.OrientationConType = cap.ConType();
  auto* bytes = cap.As<TW_UINT16>();
  // Every container begins with its item type.
  if (bytes && (cap.ConType() == TWON_ARRAY || cap.ConType() == TWON_ENUMERATION ||
                cap.ConType() == TWON_ONEVALUE || cap.ConType() == TWON_RANGE))
    Settings->Page.OrientationItemType = bytes[0];
  return true;
}

void TTwain::NegotiatePixelFlavor()
{
  TTwainCapability cap(ICAP_PIXELFLAVOR, TWON_DONTCARE16);
  if (QueryCapability(MSG_GET, cap) != TWRC_SUCCESS) {
    WriteDebugLog("   NegotiatePixelFlavor - Error, not a TW_ONEVALUE returned\n");
    return;
  }
  auto* bytes = cap.As<TW_UINT8>();
  std::string log = "   NegotiatePixelFlavor - ";
  // -1 stays when the enumeration's current index is out of range. -2 marks a container whose
  // error text is already in the log.
  int value = -1;
  if (bytes && cap.ConType() == TWON_ONEVALUE) {
    auto* one = reinterpret_cast<TW_ONEVALUE*>(bytes);
    value = TwainItemToInt(one->ItemType, one->Item);
    log += "TWON_ONEVALUE: ";
  } else if (bytes && cap.ConType() == TWON_ENUMERATION) {
    auto* e = reinterpret_cast<TW_ENUMERATION*>(bytes);
    if (e->CurrentIndex < e->NumItems) value = TwainListItemToInt(e->ItemList, e->ItemType, e->CurrentIndex);
    log += "TWON_ENUMERATION: ";
  } else {
    log += "Error, not a TW_ONEVALUE or TW_ENUMERATION returned\n";
    value = -2;
  }
  if (value == TWPF_VANILLA) log += "Vanilla\n";
  else if (value == TWPF_CHOCOLATE) log += "Chocolate\n";
  else if (value != -2) log += "\n";
  WriteDebugLog(log.c_str());
}

void TTwain::NegotiateDuplex()
{
  TTwainCapability cap(CAP_DUPLEX, TWON_ONEVALUE);
  if (QueryCapability(MSG_GET, cap) != TWRC_SUCCESS) {
    WriteDebugLog("   NegotiateDuplex - Error, call was not successful\n");
    return;
  }
  auto* bytes = cap.As<TW_UINT8>();
  std::string log = "   NegotiateDuplex - ";
  if (bytes && cap.ConType() == TWON_ONEVALUE &&
      reinterpret_cast<TW_ONEVALUE*>(bytes)->ItemType == TWTY_UINT16) {
    auto* one = reinterpret_cast<TW_ONEVALUE*>(bytes);
    // Only the low 16 bits are read, and the values 1 and 2 are logged as duplex available.
    int v = static_cast<int>(one->Item & 0xFFFF);
    log += "TWON_UINT16: ";
    log += (v == 1 || v == 2) ? "Duplex available\n" : "Duplex not available\n";
  } else {
    log += "Error, not a TW_UINT16 returned\n";
  }
  WriteDebugLog(log.c_str());
}

// Set steps.

void TTwain::ShowSetFailure(int stringId)
{
  // The message is shown only when ShowTwainErrors allows it. Otherwise a failure is only logged.
  if (ShowTwainErrors()) ShowMessageById(NotifyWindow, stringId, Strings, false);
}

TW_UINT16 TTwain::SendOneValue(TW_UINT16 cap, TW_UINT16 itemType, TW_UINT32 item)
{
  TTwainCapability request(cap, TWON_ONEVALUE, sizeof(TW_ONEVALUE));
  auto* one = request.As<TW_ONEVALUE>();
  // When the container could not be made, failure is returned without calling the source.
  if (!one) return TWRC_FAILURE;
  one->ItemType = itemType;
  one->Item = item;
  return SendCapability(request);
}

bool TTwain::SetOneValue(TW_UINT16 cap, TW_UINT16 itemType, TW_UINT32 item)
{
  TW_UINT16 rc = SendOneValue(cap, itemType, item);
  LogConditionCode(rc);
  return rc == TWRC_SUCCESS;
}

void TTwain::SetScannerValues()
{
  TTWAINSettingStruct& s = *Settings;
  // The page is set only when UsePage is on and a page other than index 0 is chosen.
  if (TwPage("UsePage", 0) && s.Page.PageIndex != 0) {
    SetMeasure();
    SetPage();
  }
  // Brightness and contrast are set only when both their Use and their Neg keys are on.
  if (s.Balance.BrightnessSettable && TwPage("UseBri", 1) && TwPage("NegBri", 1)) SetBrightness();
  if (s.Balance.ContrastSettable && TwPage("UseCon", 1) && TwPage("NegCon", 1)) SetContrast();
  if (s.Depth.ColorSettable && TwPage("UseCol", 1)) SetColor();
  // Reset so that a scan whose resolution is not set leaves GetScannedDPI with no set resolution
  // to use.
  ScanResolution = -1;
  if (s.Depth.ResolutionSettable && TwPage("UseRes", 1)) SetResolution();
  if (s.Page.OrientationSettable && TwPage("UseOri", 1)) SetOrientation();
}

bool TTwain::SetMeasure()
{
  WriteDebugLog("   SetMeasure - INCHES - ");
  // Inches come first, so that the frame SetPage may send is measured in inches.
  return SetOneValue(ICAP_UNITS, TWTY_UINT16, TWUN_INCHES);
}

bool TTwain::SetPage()
{
  const TScanPageSize* page = ScanPageSizeByIndex(Settings->Page.PageIndex);
  // Without a known page, TWSS_NONE is still sent, and the text "DEFAULT - " goes to the log.
  TW_UINT16 size = page ? page->SupportedSize : TW_UINT16(TWSS_NONE);
  const char* text = page ? page->LogText : "DEFAULT - ";
  // PageWidth is set before the send, so it holds even when the source refuses the size.
  if (page) PageWidth = page->NominalWidth;
  TW_UINT16 rc = SendOneValue(ICAP_SUPPORTEDSIZES, TWTY_UINT16, size);
  if (rc == TWRC_SUCCESS) {
    WriteDebugLog((std::string("   SetPage - ") + text + "Success\n").c_str());
    return true;
  }
  WriteDebugLog((std::string("   SetPage - ") + text + "No success, try user defined - ").c_str());
  SetOneValue(ICAP_UNITS, TWTY_UINT16, TWUN_INCHES);
  TW_IMAGELAYOUT layout{};
  // The layout is read first, so the fields this code does not set keep the source's values.
  CallSource(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout);
  // Without a page there is no frame to send: the size was refused and false is returned.
  if (!page) return false;
  const float width = page->FrameWidth, height = page->FrameHeight;
  layout.Frame.Left = TwainFloatToFrame(0);
  layout.Frame.Top = TwainFloatToFrame(0);
  layout.Frame.Right = TwainFloatToFrame(width);
  layout.Frame.Bottom = TwainFloatToFrame(height);
  layout.DocumentNumber = 0;
  layout.PageNumber = 0;
  layout.FrameNumber = 0;
  rc = CallSource(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout);
  LogConditionCode(rc);
  return rc == TWRC_SUCCESS;
}

bool TTwain::SetBrightness()
{
  TTWAINBalanceStruct& b = Settings->Balance;
  // A brightness the source reports as a single value is not sent.
  if (b.BrightnessConType == TWON_ONEVALUE) return false;
  int value = BalanceValue(b.Brightness, b.BrightnessMin, b.BrightnessMax, b.BrightnessStep);
  TW_UINT16 type;
  TW_UINT32 item = TwainIntToItem(value, b.BrightnessItemType, &type);
  WriteDebugLog(("   SetBrightness - " + Number(value) + " - ").c_str());
  bool ok = SetOneValue(ICAP_BRIGHTNESS, type, item);
  if (!ok) ShowSetFailure(IDS_SCAN_SET_BRIGHTNESS_FAILED);
  return ok;
}

bool TTwain::SetContrast()
{
  TTWAINBalanceStruct& b = Settings->Balance;
  if (b.ContrastConType == TWON_ONEVALUE) return false;
  int value = BalanceValue(b.Contrast, b.ContrastMin, b.ContrastMax, b.ContrastStep);
  TW_UINT16 type;
  TW_UINT32 item = TwainIntToItem(value, b.ContrastItemType, &type);
  WriteDebugLog(("   SetContrast - " + Number(value) + " - ").c_str());
  bool ok = SetOneValue(ICAP_CONTRAST, type, item);
  if (!ok) ShowSetFailure(IDS_SCAN_SET_CONTRAST_FAILED);
  return ok;
}

bool TTwain::SetColor()
{
  TTWAINDepthStruct& d = Settings->Depth;
  if (d.ColorConType == TWON_ONEVALUE) return false;
  // Colour mode 2 is gray and 3 is RGB. Any other mode, 0 included, sends black and white.
  int type = d.ColorMode == 2 ? TWPT_GRAY : d.ColorMode == 3 ? TWPT_RGB : TWPT_BW;
  WriteDebugLog(type == TWPT_GRAY ? "   SetColor - GRAY - " : type == TWPT_RGB ? "   SetColor - RGB - "
                                                                              : "   SetColor - BW - ");
  TW_UINT16 sent;
  TW_UINT32 item = TwainIntToItem(type, d.ColorItemType, &sent);
  bool ok = SetOneValue(ICAP_PIXELTYPE, sent, item);
  if (!ok) ShowSetFailure(IDS_SCAN_SET_COLOR_FAILED);
  return ok;
}

bool TTwain::SetResolutionOn(TW_UINT16 capId, int value, const char* logName)
{
  TW_UINT16 type = Settings->Depth.ResolutionItemType;
  TW_UINT16 sent;
  TW_UINT32 item = TwainIntToItem(value, type, &sent);
  WriteDebugLog((std::string(logName) + Number(value) + " dpi - ").c_str());
  TW_UINT16 rc = TWRC_FAILURE;
  // Up to three container forms are tried in turn until one succeeds: a single value, a range that
  // is one point wide, then an enumeration of one item.
  for (int attempt = 0; attempt < 3 && rc != TWRC_SUCCESS; ++attempt) {
    std::size_t bytes = attempt == 0 ? sizeof(TW_ONEVALUE) : attempt == 1 ? sizeof(TW_RANGE)
                                                                          : sizeof(TW_ENUMERATION) + 2;
    TW_UINT16 conType = attempt == 0 ? TWON_ONEVALUE : attempt == 1 ? TWON_RANGE : TWON_ENUMERATION;
    TTwainCapability request(capId, conType, bytes);
    // When a container cannot be made, the method returns false at once, with no message and
    // nothing logged.
    if (!request) return false;
    if (attempt == 0) {
      auto* one = request.As<TW_ONEVALUE>();
      one->ItemType = sent;
      one->Item = item;
      WriteDebugLog("TWON_ONEVALUE - ");
    } else if (attempt == 1) {
      auto* r = request.As<TW_RANGE>();
      r->ItemType = sent;
      r->MinValue = r->MaxValue = r->CurrentValue = item;
      r->StepSize = 0;
      r->DefaultValue = 0;
      WriteDebugLog("TWON_RANGE - ");
    } else {
      auto* e = request.As<TW_ENUMERATION>();
      // The enumeration always sends TWTY_UINT16 with the value cut to 16 bits, and not the
      // converted item the other two forms send.
      e->ItemType = TWTY_UINT16;
      e->NumItems = 1;
      e->CurrentIndex = 0;
      e->DefaultIndex = 0;
      TW_UINT16 v = static_cast<TW_UINT16>(value);
      std::memcpy(e->ItemList, &v, sizeof v);
      WriteDebugLog("TWON_ENUMERATION - ");
    }
    rc = SendCapability(request);
  }
  LogConditionCode(rc);
  if (rc != TWRC_SUCCESS) ShowSetFailure(IDS_SCAN_SET_RESOLUTION_FAILED);
  return rc == TWRC_SUCCESS;
}

bool TTwain::SetResolution()
{
  if (Settings->Depth.ResolutionConType == TWON_ONEVALUE) return false;
  // With no resolution chosen (0), 300 is sent.
  int value = Settings->Depth.Resolution == 0 ? 300 : Settings->Depth.Resolution;
  // Only the X resolution has to succeed. The Y result is ignored, and ScanResolution is recorded
  // once X is accepted.
  if (!SetResolutionOn(ICAP_XRESOLUTION, value, "   SetResolution - ")) return false;
  SetResolutionY(value);
  ScanResolution = value;
  return true;
}

bool TTwain::SetResolutionY(int value)
{
  return SetResolutionOn(ICAP_YRESOLUTION, value, "   SetResolutionY - ");
}

bool TTwain::SetOrientation()
{
  TTWAINPageStruct& p = Settings->Page;
  if (p.OrientationConType == TWON_ONEVALUE) return false;
  // Portrait wins when both flags are set, and portrait is also sent when neither is set.
  int value = p.Portrait ? TWOR_PORTRAIT : p.Landscape ? TWOR_LANDSCAPE : TWOR_PORTRAIT;
  WriteDebugLog(value == TWOR_LANDSCAPE ? "   SetOrientation - Landscape - " : "   SetOrientation - Portrait - ");
  TW_UINT16 sent;
  TW_UINT32 item = TwainIntToItem(value, p.OrientationItemType, &sent);
  bool ok = SetOneValue(ICAP_ORIENTATION, sent, item);
  if (!ok) ShowSetFailure(IDS_SCAN_SET_ORIENTATION_FAILED);
  return ok;
}
