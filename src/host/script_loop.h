// The script the host runs on its fiber: start-up, then one pass per game frame.
#pragma once

// Given to the host; never returns.
extern "C" void ScriptMain();

// Reads the settings, installs the bindings, then runs frames without end.
void RunScriptLoop();

// One frame's pass through the stages, up to the point where the frame ends.
void RunFrame();
