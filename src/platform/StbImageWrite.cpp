// The program's only stb_image_write implementation; other files include the header alone.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
