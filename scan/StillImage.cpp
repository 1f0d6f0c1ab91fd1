#include "scan/StillImage.h"

namespace {

// Wine's Still Image service knows no devices, so no launch by a button can
// be seen here; the decoding of a real launch joins the scanner connection.
int DecodeLaunch(TScanDevice*)
{
  return 0;
}

TStillImageDecoder Decoder = DecodeLaunch;

} // namespace

void SetStillImageDecoder(TStillImageDecoder decoder)
{
  Decoder = decoder ? decoder : DecodeLaunch;
}

int DoStillImage(TScanDevice* device)
{
  return Decoder(device);
}
