// Tests of cff_writer (to be written).
