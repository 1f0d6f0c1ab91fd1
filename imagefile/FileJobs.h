// The file jobs: a dialog and its worker per file type and direction. The
// caller keeps its page blocks locked for the job's life and passes their
// parts, so every worker writes (loaders) or reads (savers) only inside a
// block it can check; it does not touch them while the modal dialog runs.
#pragma once
#include "document/image/PackedDib.h"
#include "imagefile/TJobDialog.h"

// JPEG.
class TLoadJPGThread : public TLoadThread {
public:
  TLoadJPGThread(const char* fileName, const TDibParts& page, owl::TModule* strings);
protected:
  int Run() override;
private:
  TDibParts Page;
};

class TSaveJPGThread : public TJobThread {
public:
  TSaveJPGThread(const TDibParts& page, const char* fileName, int dpi, int quality, owl::TModule* strings);
protected:
  int Run() override;
private:
  TDibParts Page;
  const char* FileName;
  int Dpi;
  int Quality;
};

class TLoadJPG : public TJobDialog {
public:
  TLoadJPG(owl::TWindow* parent, const char* caption, const TDibParts& page, const char* fileName,
           owl::TModule* strings);
};

class TSaveJPG : public TJobDialog {
public:
  // An 8-bit page is written as gray, a 24-bit page as colour.
  TSaveJPG(owl::TWindow* parent, const char* caption, const TDibParts& page, const char* fileName, int dpi,
           int quality, owl::TModule* strings);
};

// PCX.
class TLoadPCXThread : public TLoadThread {
public:
  TLoadPCXThread(const char* fileName, const TDibParts& page, owl::TModule* strings);
protected:
  int Run() override;
private:
  TDibParts Page;
};

class TSavePCXThread : public TJobThread {
public:
  TSavePCXThread(const TDibParts& page, int dpi, const char* fileName, owl::TModule* strings);
protected:
  int Run() override;
private:
  TDibParts Page;
  int Dpi;
  const char* FileName;
};

class TLoadPCXFile : public TJobDialog {
public:
  TLoadPCXFile(owl::TWindow* parent, const char* caption, const TDibParts& page, const char* fileName,
               owl::TModule* strings);
};

class TSavePCXFile : public TJobDialog {
public:
  TSavePCXFile(owl::TWindow* parent, const char* caption, const TDibParts& page, int dpi, const char* fileName,
               owl::TModule* strings);
};

// TIFF: one record per page, each with its block and locked header.
class TLoadTIFFThread : public TLoadThread {
public:
  TLoadTIFFThread(const char* fileName, int pageCount, ImagefileCharacteristics pages, owl::TModule* strings);
protected:
  int Run() override;
};

class TSaveTIFFThread : public TJobThread {
public:
  TSaveTIFFThread(const char* fileName, int pageCount, ImagefileCharacteristics pages, int quality,
                  owl::TModule* strings);
protected:
  int Run() override;
private:
  const char* FileName;
  ImagefileCharacteristics Pages;
  int Quality;
};

class TLoadTIFFFile : public TJobDialog {
public:
  TLoadTIFFFile(owl::TWindow* parent, const char* caption, const char* fileName, int pageCount,
                std::vector<ImageCharacteristics> pages, owl::TModule* strings);
};

class TSaveTIFFFile : public TJobDialog {
public:
  TSaveTIFFFile(owl::TWindow* parent, const char* caption, const char* fileName, int pageCount,
                std::vector<ImageCharacteristics> pages, int quality, owl::TModule* strings);
};
