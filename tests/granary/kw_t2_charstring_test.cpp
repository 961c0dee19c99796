// Tests of t2_charstring (to be written).
