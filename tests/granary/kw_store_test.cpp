// Tests of store (to be written).
