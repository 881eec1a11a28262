// Engine banner and version.
