// Cases to come.
