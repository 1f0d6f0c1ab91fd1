/*
 * Reads and writes the settings record through the settings store, using one table per group that
 * lists each field's section, value name and default along with a member pointer. LoadFields and
 * SaveFields walk a table in order, storing flags as 0 or 1 and numbers as they are. The loaders
 * then bring Zoom, Copies and AssumedDPI into range, while the savers write values unchanged.
 * LoadPropertyStruct fills the whole record, whereas saving goes group by group through five
 * separate functions.
 */
#include "print/TPropertyStruct.h"
#include "base/SettingsStore.h"

namespace {

// One registry value of the record: a flag (stored 0 or 1) or a number.
template <class TRecord>
struct TField {
  // Exactly one of Flag and Number is set, by FlagField or NumberField below, and the loops test
  // Flag to choose between them.
  const char* Section;
  const char* Name;
  int Default;
  bool TRecord::*Flag;
  int32_t TRecord::*Number;
};

template <class TRecord>
constexpr TField<TRecord> FlagField(const char* section, const char* name, int def, bool TRecord::*flag)
{
  return {section, name, def, flag, nullptr};
}

template <class TRecord>
constexpr TField<TRecord> NumberField(const char* section, const char* name, int def, int32_t TRecord::*number)
{
  return {section, name, def, nullptr, number};
}

// Each group is loaded and saved by the same table, so names and defaults
// cannot drift apart between the two.
const TField<TPrintAlignStruct> AlignFields[] = {
  FlagField("PrintPage", "HLeft", 1, &TPrintAlignStruct::HLeft),
  FlagField("PrintPage", "HCenter", 0, &TPrintAlignStruct::HCenter),
  FlagField("PrintPage", "HRight", 0, &TPrintAlignStruct::HRight),
  FlagField("PrintPage", "VTop", 1, &TPrintAlignStruct::VTop),
  FlagField("PrintPage", "VCenter", 0, &TPrintAlignStruct::VCenter),
  FlagField("PrintPage", "VBottom", 0, &TPrintAlignStruct::VBottom),
};

const TField<TPrintClipStruct> ClipFields[] = {
  FlagField("PrintPage", "LargeStretch", 0, &TPrintClipStruct::LargeStretch),
  FlagField("PrintPage", "LargeClip", 1, &TPrintClipStruct::LargeClip),
  FlagField("PrintPage", "SmallStretch", 0, &TPrintClipStruct::SmallStretch),
};

// JobCopies is the command line's and never stored.
const TField<TPrintCopyStruct> CopyFields[] = {
  NumberField("PrintPage", "Zoom", 100, &TPrintCopyStruct::Zoom),
  NumberField("PrintPage", "Copies", 1, &TPrintCopyStruct::Copies),
  FlagField("PrintPage", "MultiImages", 0, &TPrintCopyStruct::MultiImages),
  FlagField("PrintPage", "MultiPage", 0, &TPrintCopyStruct::MultiPage),
};

const TField<TPropertyStruct> FileFields[] = {
  FlagField("FilePage", "ScanInverted", 0, &TPropertyStruct::ScanInverted),
  FlagField("FilePage", "AssumeDPI", 0, &TPropertyStruct::AssumeDPI),
  FlagField("FilePage", "Warning", 1, &TPropertyStruct::Warning),
  NumberField("FilePage", "AssumedDPI", DefaultAssumedDpi, &TPropertyStruct::AssumedDPI),
  NumberField("FilePage", "JPEGCompression", 75, &TPropertyStruct::JPEGCompression),
};

// This table spans three sections: one General value, two FilePage values and twelve TWPage flags.
const TField<TPropertyStruct> ScannerFields[] = {
  FlagField("General", "AlwaysShowInterface", 0, &TPropertyStruct::AlwaysShowInterface),
  FlagField("FilePage", "TWAINError", 1, &TPropertyStruct::TWAINError),
  FlagField("FilePage", "DoTrace", 0, &TPropertyStruct::DoTrace),
  FlagField("TWPage", "NegRes", 1, &TPropertyStruct::NegRes),
  FlagField("TWPage", "NegBri", 1, &TPropertyStruct::NegBri),
  FlagField("TWPage", "NegCon", 1, &TPropertyStruct::NegCon),
  FlagField("TWPage", "NegOri", 1, &TPropertyStruct::NegOri),
  FlagField("TWPage", "NegCol", 1, &TPropertyStruct::NegCol),
  FlagField("TWPage", "NegPage", 0, &TPropertyStruct::NegPage),
  FlagField("TWPage", "UsePage", 0, &TPropertyStruct::UsePage),
  FlagField("TWPage", "UseRes", 1, &TPropertyStruct::UseRes),
  FlagField("TWPage", "UseBri", 1, &TPropertyStruct::UseBri),
  FlagField("TWPage", "UseCon", 1, &TPropertyStruct::UseCon),
  FlagField("TWPage", "UseOri", 1, &TPropertyStruct::UseOri),
  FlagField("TWPage", "UseCol", 1, &TPropertyStruct::UseCol),
};

// N comes from the array reference, so each call walks a whole table and a new row needs no other
// change.
template <class TRecord, size_t N>
void LoadFields(TRecord& record, const TField<TRecord> (&fields)[N])
{
  for (const TField<TRecord>& f : fields) {
    const int value = ReadSettingInt(f.Section, f.Name, f.Default);
    // Any nonzero stored value loads as true: a stored 5 gives true, and a later save writes it
    // back as 1.
    if (f.Flag)
      record.*f.Flag = value != 0;
    else
      record.*f.Number = value;
  }
}

template <class TRecord, size_t N>
void SaveFields(const TRecord& record, const TField<TRecord> (&fields)[N])
{
  for (const TField<TRecord>& f : fields)
    WriteSettingInt(f.Section, f.Name, f.Flag ? (record.*f.Flag ? 1 : 0) : record.*f.Number);
}

int32_t InRange(long long value, int32_t high)
{
  // Worked: InRange(0, 999) gives 1, InRange(5000, 250) gives 250, and 42 stays 42. Taking long
  // long lets a value outside int32_t be compared before the narrowing cast, which then always
  // fits.
  return static_cast<int32_t>(value < 1 ? 1 : value > high ? high : value);
}

} // namespace

// Zoom and copies divide and loop in the renderer and the print job: a 0, a
// negative or a huge number is brought into what the editors offer.
int32_t ZoomInRange(long long zoom)
{
  return InRange(zoom, MaxPrintZoom);
}

int32_t CopiesInRange(long long copies)
{
  return InRange(copies, MaxPrintCopies);
}

void LoadPrintAlignStruct(TPrintAlignStruct& a)
{
  LoadFields(a, AlignFields);
}

void LoadPrintClipStruct(TPrintClipStruct& c)
{
  LoadFields(c, ClipFields);
}

void LoadPrintCopyStruct(TPrintCopyStruct& c)
{
  LoadFields(c, CopyFields);
  // The table load can yield any stored integer, so the clamp follows it: a stored Zoom of 0
  // becomes 1.
  c.Zoom = ZoomInRange(c.Zoom);
  c.Copies = CopiesInRange(c.Copies);
}

void LoadPropertyStruct(TPropertyStruct& s)
{
  // The print groups load into the embedded records first, and JobCopies, which is in no table,
  // keeps its value.
  LoadPrintAlignStruct(s.PrintAlign);
  LoadPrintClipStruct(s.PrintClip);
  LoadPrintCopyStruct(s.PrintCopy);
  // The check after this load resets AssumedDPI rather than clamping it: a stored 0 or 9600 both
  // become 200, not 1 or 4800.
  LoadFields(s, FileFields);
  // Pages divide by their resolution: one that no page may have is the default.
  if (s.AssumedDPI < 1 || s.AssumedDPI > MaxAssumedDpi)
    s.AssumedDPI = DefaultAssumedDpi;
  LoadFields(s, ScannerFields);
}

void SavePrintAlignStruct(const TPrintAlignStruct& a)
{
  SaveFields(a, AlignFields);
}

void SavePrintClipStruct(const TPrintClipStruct& c)
{
  SaveFields(c, ClipFields);
}

void SavePrintCopyStruct(const TPrintCopyStruct& c)
{
  SaveFields(c, CopyFields);
}

// Saves only the file table; the print groups need SavePrintAlignStruct, SavePrintClipStruct and
// SavePrintCopyStruct, and the scanner flags need SaveScannerSettings.
void SaveFileSettings(const TPropertyStruct& s)
{
  SaveFields(s, FileFields);
}

void SaveScannerSettings(const TPropertyStruct& s)
{
  SaveFields(s, ScannerFields);
}
