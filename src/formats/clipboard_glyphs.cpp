// Placeholder until the code lands.
