// Run state of the VOR library.
