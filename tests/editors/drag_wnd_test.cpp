// Placeholder: filled by the slice that builds it.
