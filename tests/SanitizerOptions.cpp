// Settings for the sanitizer build of the unit tests.
//
// Mesa's software driver is loaded and unloaded with each offscreen GL
// device. The leak checker keeps a list of every thread's dynamic TLS blocks,
// and after the driver is unloaded an entry can point at memory that is gone;
// walking it at exit crashed the checker ("Tracer caught signal 11") in
// whichever GL test ran last in its process. Our own code keeps nothing in
// dynamic TLS, so the checker loses nothing by not tracking those blocks.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
