// The settings file, read once at start-up and never written.
#pragma once

void LoadSettings();
