// Placeholder: filled in with its dialog.
