// The TWAIN 1.x protocol as this program speaks it: the records, triplets,
// return and condition codes and the capabilities it uses. Records are
// packed to 2 bytes as the protocol's Windows binding requires; handles and
// pointers keep their native (8-byte) size in the 64-bit build.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

// Fixed-width types keep each field the size the protocol lays out, whatever the compiler.
typedef std::int8_t TW_INT8;
typedef std::int16_t TW_INT16;
typedef std::int32_t TW_INT32;
typedef std::uint8_t TW_UINT8;
typedef std::uint16_t TW_UINT16;
typedef std::uint32_t TW_UINT32;
// A 16-bit value, not C++ bool, so records keep the protocol's layout.
typedef TW_UINT16 TW_BOOL;
// Native size: 8 bytes in the 64-bit build, which moves the sizes of TW_EVENT, TW_USERINTERFACE
// and TW_CAPABILITY.
typedef HANDLE TW_HANDLE;
typedef void* TW_MEMREF;
// 34 bytes per string field; TW_IDENTITY carries three of them plus one in TW_VERSION.
typedef char TW_STR32[34];

#pragma pack(push, 2)

// Fixed point: Whole is the signed integer part and Frac the fraction in 1/65536ths, so 1.5 is
// Whole 1, Frac 32768.
struct TW_FIX32 {
  TW_INT16 Whole;
  TW_UINT16 Frac;
};

struct TW_FRAME {
  TW_FIX32 Left;
  TW_FIX32 Top;
  TW_FIX32 Right;
  TW_FIX32 Bottom;
};

struct TW_VERSION {
  TW_UINT16 MajorNum;
  TW_UINT16 MinorNum;
  TW_UINT16 Language;
  TW_UINT16 Country;
  TW_STR32 Info;
};

// 4 (Id) + 42 (TW_VERSION: 4 x 2 + 34) + 8 (protocol numbers and groups) + 102 (three strings)
// gives the 156 asserted below.
struct TW_IDENTITY {
  TW_UINT32 Id;
  TW_VERSION Version;
  TW_UINT16 ProtocolMajor;
  TW_UINT16 ProtocolMinor;
  TW_UINT32 SupportedGroups;
  TW_STR32 Manufacturer;
  TW_STR32 ProductFamily;
  TW_STR32 ProductName;
};

struct TW_USERINTERFACE {
  TW_BOOL ShowUI;
  TW_BOOL ModalUI;
  // Packing to 2 puts the handle at offset 4, straight after the two 16-bit flags, with no
  // alignment gap.
  TW_HANDLE hParent;
};

struct TW_EVENT {
  TW_MEMREF pEvent;
  TW_UINT16 TWMessage;
};

struct TW_PENDINGXFERS {
  TW_UINT16 Count;
  // At offset 2 under 2-byte packing, giving 6 bytes in all.
  TW_UINT32 Reserved;
};

struct TW_STATUS {
  TW_UINT16 ConditionCode;
  TW_UINT16 Reserved;
};

struct TW_CAPABILITY {
  TW_UINT16 Cap;
  TW_UINT16 ConType;
  // A global-memory handle to a container whose kind ConType names: one of the TWON_ values.
  TW_HANDLE hContainer;
};

struct TW_ONEVALUE {
  TW_UINT16 ItemType;
  // A value of any item type narrower than 32 bits sits in this field too.
  TW_UINT32 Item;
};

struct TW_RANGE {
  TW_UINT16 ItemType;
  TW_UINT32 MinValue;
  TW_UINT32 MaxValue;
  TW_UINT32 StepSize;
  TW_UINT32 DefaultValue;
  TW_UINT32 CurrentValue;
};

struct TW_ENUMERATION {
  TW_UINT16 ItemType;
  TW_UINT32 NumItems;
  TW_UINT32 CurrentIndex;
  TW_UINT32 DefaultIndex;
  // A trailing array of NumItems items, each of ItemType's size, starting at offset 14; the
  // container must be allocated for the header plus all items.
  TW_UINT8 ItemList[1];
};

struct TW_ARRAY {
  TW_UINT16 ItemType;
  TW_UINT32 NumItems;
  // As in TW_ENUMERATION, but with items starting at offset 6.
  TW_UINT8 ItemList[1];
};

struct TW_IMAGELAYOUT {
  TW_FRAME Frame;
  TW_UINT32 DocumentNumber;
  TW_UINT32 PageNumber;
  TW_UINT32 FrameNumber;
};

struct TW_IMAGEINFO {
  TW_FIX32 XResolution;
  TW_FIX32 YResolution;
  TW_INT32 ImageWidth;
  TW_INT32 ImageLength;
  TW_INT16 SamplesPerPixel;
  // Eight 16-bit slots, one per sample of a pixel.
  TW_INT16 BitsPerSample[8];
  TW_INT16 BitsPerPixel;
  TW_BOOL Planar;
  TW_INT16 PixelType;
  TW_UINT16 Compression;
};

#pragma pack(pop)

// The layouts the manager and every source agree on.
static_assert(sizeof(TW_IDENTITY) == 156, "TW_IDENTITY layout");
static_assert(offsetof(TW_USERINTERFACE, hParent) == 4, "TW_USERINTERFACE layout");
// 8 + 2 = 10 bytes in the 64-bit build, with no padding after TWMessage under 2-byte packing.
static_assert(sizeof(TW_EVENT) == sizeof(void*) + 2, "TW_EVENT layout");
static_assert(sizeof(TW_PENDINGXFERS) == 6, "TW_PENDINGXFERS layout");
static_assert(offsetof(TW_CAPABILITY, hContainer) == 4, "TW_CAPABILITY layout");
static_assert(sizeof(TW_ONEVALUE) == 6, "TW_ONEVALUE layout");
// 2 + 5 x 4 bytes.
static_assert(sizeof(TW_RANGE) == 22, "TW_RANGE layout");
static_assert(offsetof(TW_ENUMERATION, ItemList) == 14, "TW_ENUMERATION layout");
static_assert(offsetof(TW_ARRAY, ItemList) == 6, "TW_ARRAY layout");
// Four TW_FIX32 pairs (16 bytes) plus three 32-bit numbers.
static_assert(sizeof(TW_IMAGELAYOUT) == 28, "TW_IMAGELAYOUT layout");
// 4 + 4 + 4 + 4 + 2 + 16 + 2 + 2 + 2 + 2 bytes.
static_assert(sizeof(TW_IMAGEINFO) == 42, "TW_IMAGEINFO layout");

// The manager's entry takes both an origin and a destination identity; a source's own entry takes
// only the origin.
typedef TW_UINT16(WINAPI* DSMENTRYPROC)(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 dg,
                                        TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
typedef TW_UINT16(WINAPI* DSENTRYPROC)(TW_IDENTITY* origin, TW_UINT32 dg, TW_UINT16 dat,
                                       TW_UINT16 msg, TW_MEMREF data);

// Data groups.
#define DG_CONTROL 0x0001u
// Data groups travel as a 32-bit argument, unlike the 16-bit DAT and MSG values.
#define DG_IMAGE   0x0002u

// Data argument types.
#define DAT_NULL            0x0000
#define DAT_CAPABILITY      0x0001
// DAT_EVENT with MSG_PROCESSEVENT hands each window message to the open source.
#define DAT_EVENT           0x0002
#define DAT_IDENTITY        0x0003
#define DAT_PARENT          0x0004
#define DAT_PENDINGXFERS    0x0005
#define DAT_STATUS          0x0008
#define DAT_USERINTERFACE   0x0009
#define DAT_IMAGEINFO       0x0101
#define DAT_IMAGELAYOUT     0x0102
#define DAT_IMAGENATIVEXFER 0x0104

// Messages.
#define MSG_NULL         0x0000
#define MSG_GET          0x0001
#define MSG_GETCURRENT   0x0002
#define MSG_GETDEFAULT   0x0003
#define MSG_GETFIRST     0x0004
#define MSG_GETNEXT      0x0005
#define MSG_SET          0x0006
#define MSG_RESET        0x0007
// MSG_XFERREADY and MSG_CLOSEDSREQ come back from the source in TW_EVENT.TWMessage, not as calls.
#define MSG_XFERREADY    0x0101
#define MSG_CLOSEDSREQ   0x0102
#define MSG_CLOSEDSOK    0x0103
#define MSG_OPENDSM      0x0301
#define MSG_CLOSEDSM     0x0302
#define MSG_OPENDS       0x0401
#define MSG_CLOSEDS      0x0402
#define MSG_USERSELECT   0x0403
#define MSG_DISABLEDS    0x0501
#define MSG_ENABLEDS     0x0502
#define MSG_PROCESSEVENT 0x0601
#define MSG_ENDXFER      0x0701

// Return codes.
#define TWRC_SUCCESS           0
#define TWRC_FAILURE           1
// TWRC_FAILURE and TWRC_CHECKSTATUS mean a condition code can be read with DAT_STATUS into
// TW_STATUS.
#define TWRC_CHECKSTATUS       2
#define TWRC_CANCEL            3
#define TWRC_DSEVENT           4
// Returned from event processing when the message was not the source's; the application then
// dispatches the message itself.
#define TWRC_NOTDSEVENT        5
#define TWRC_XFERDONE          6
#define TWRC_ENDOFLIST         7
#define TWRC_INFONOTSUPPORTED  8
#define TWRC_DATANOTAVAILABLE  9

// Condition codes.
#define TWCC_SUCCESS         0
#define TWCC_BUMMER          1
#define TWCC_LOWMEMORY       2
#define TWCC_NODS            3
#define TWCC_MAXCONNECTIONS  4
#define TWCC_OPERATIONERROR  5
#define TWCC_BADCAP          6
#define TWCC_BADPROTOCOL     9
#define TWCC_BADVALUE        10
#define TWCC_SEQERROR        11
#define TWCC_BADDEST         12
#define TWCC_CAPUNSUPPORTED  13
#define TWCC_CAPBADOPERATION 14
#define TWCC_CAPSEQERROR     15

// Container types.
#define TWON_ARRAY       3
#define TWON_ENUMERATION 4
#define TWON_ONEVALUE    5
#define TWON_RANGE       6
// A wildcard where a container type is not specified.
#define TWON_DONTCARE16  0xFFFF

// Item types.
#define TWTY_INT8   0x0000
#define TWTY_INT16  0x0001
#define TWTY_INT32  0x0002
#define TWTY_UINT8  0x0003
#define TWTY_UINT16 0x0004
#define TWTY_UINT32 0x0005
#define TWTY_BOOL   0x0006
// A FIX32 item occupies a 32-bit item slot as a TW_FIX32.
#define TWTY_FIX32  0x0007

// Capabilities.
#define CAP_DUPLEX           0x1012
#define ICAP_PIXELTYPE       0x0101
#define ICAP_UNITS           0x0102
#define ICAP_BRIGHTNESS      0x1101
#define ICAP_CONTRAST        0x1103
#define ICAP_ORIENTATION     0x1110
#define ICAP_FRAMES          0x1114
#define ICAP_XRESOLUTION     0x1118
#define ICAP_YRESOLUTION     0x1119
#define ICAP_PIXELFLAVOR     0x111F
#define ICAP_SUPPORTEDSIZES  0x1122

// Capability values.
#define TWPT_BW         0
#define TWPT_GRAY       1
#define TWPT_RGB        2
#define TWUN_INCHES     0
#define TWOR_PORTRAIT   0
#define TWOR_LANDSCAPE  3
// With chocolate, a zero pixel is black; with vanilla, a zero pixel is white.
#define TWPF_CHOCOLATE  0
#define TWPF_VANILLA    1
#define TWSS_NONE       0
#define TWSS_A4LETTER   1
#define TWSS_USLETTER   3
#define TWSS_USLEGAL    4
#define TWSS_A5         5

// Identity values.
#define TWLG_USA 13
#define TWCY_USA 1
