// The post-processor's C entry point: `ZOZAdiv` on a directory, a result code.
#include "post/PostProcessor.h"

extern "C" __attribute__((visibility("default"))) int ZOZAdiv(const char* directory)
{
    return fenwave::post::zozaDiv(directory);
}
