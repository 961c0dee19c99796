// Tests of charsets (to be written).
