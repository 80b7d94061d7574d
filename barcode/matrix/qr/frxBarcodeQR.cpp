// Encoder to come.
