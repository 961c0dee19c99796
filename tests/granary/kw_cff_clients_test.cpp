// Tests of cff_clients (to be written).
