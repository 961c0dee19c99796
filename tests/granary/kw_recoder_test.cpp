// Tests of recoder (to be written).
