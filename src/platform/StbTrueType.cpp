// The program's only stb_truetype implementation; other files include the header alone.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
