// stb_image's decoder compiled into the picture target itself, with the target's sanitizers and
// coverage. The engine links Debian's prebuilt libstb, which the fuzzer cannot see into (no
// coverage) and whose memory faults AddressSanitizer would not catch; the program's own
// definitions take the place of the library's, since the dynamic linker looks in the program
// first. Same header, same version: only the build differs.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
