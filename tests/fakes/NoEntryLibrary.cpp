// A library that has the receiver library's name in tests but not its entry
// point: loading it works, looking up CreateInstance does not.
extern "C" __attribute__((visibility("default"))) int VesmerNoEntryMarker()
{
    return 1;
}
