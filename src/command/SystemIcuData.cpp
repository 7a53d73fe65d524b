#include "command/SystemIcuData.h"

#include <dlfcn.h>
#include <unicode/udata.h>
#include <unicode/utypes.h>
#include <unicode/uvernum.h>

#include <cstdint>
#include <cstdio>

#define ORVIK_STRINGIFY_EXPANDED(x) #x
#define ORVIK_STRINGIFY(x) ORVIK_STRINGIFY_EXPANDED(x)

namespace {

// The shape of an ICU common-data package holding no entries: a data header, then a table of
// contents with a count of zero.
struct EmptyIcuPackage {
  std::uint16_t headerSize;
  std::uint8_t magic1;
  std::uint8_t magic2;
  UDataInfo info;
  char padding[8];
  std::uint32_t entryCount;
  std::uint32_t reserved;
};
static_assert(sizeof(EmptyIcuPackage) == 40);

}  // namespace

// ICU's code refers to its data by this symbol. Defined here, empty, it keeps the linker from
// pulling in the 30 MB archive copy, and, unlike linking the shared data library, from emitting a
// copy relocation that would make the loader copy the whole table into the program at every
// start. The real data is handed over in useSystemIcuData.
extern "C" U_EXPORT const EmptyIcuPackage U_ICUDATA_ENTRY_POINT = {
    32,
    0xda,
    0x27,
    {sizeof(UDataInfo),
     0,
     U_IS_BIG_ENDIAN,
     U_CHARSET_FAMILY,
     U_SIZEOF_UCHAR,
     0,
     // "ToCP", version 1: a table of contents.
     {0x54, 0x6f, 0x43, 0x50},
     {1, 0, 0, 0},
     {0, 0, 0, 0}},
    {},
    0,
    0,
};

namespace orvik {

bool useSystemIcuData() {
  constexpr const char* kLibrary = "libicudata.so." ORVIK_STRINGIFY(U_ICU_VERSION_MAJOR_NUM);
  constexpr const char* kSymbol = ORVIK_STRINGIFY(U_ICUDATA_ENTRY_POINT);
  // Never closed: ICU reads the data for as long as the program runs.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "orvik: ICU's data is missing (%s); locale-dependent text may differ\n",
                 dlerror());
    return false;
  }
  const void* data = dlsym(library, kSymbol);
  if (data == nullptr) {
    std::fprintf(stderr, "orvik: %s holds no %s; locale-dependent text may differ\n", kLibrary,
                 kSymbol);
    return false;
  }
  UErrorCode status = U_ZERO_ERROR;
  udata_setCommonData(data, &status);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "orvik: ICU refused the data of %s: %s\n", kLibrary, u_errorName(status));
    return false;
  }
  return true;
}

}  // namespace orvik
