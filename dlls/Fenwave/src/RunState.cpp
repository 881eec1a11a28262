// Run state of the ILS library.
