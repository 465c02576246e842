// The settings file, read once at start-up and never written.
#pragma once

// Presets four of the six settings from the file; the other two always start on.
void LoadSettings();
