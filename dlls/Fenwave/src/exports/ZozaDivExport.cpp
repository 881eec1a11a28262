// The post-processor's C entry point. Until it lands it reports that the
// directory cannot be used.
extern "C" __attribute__((visibility("default"))) int ZOZAdiv(const char*) { return 1; }
