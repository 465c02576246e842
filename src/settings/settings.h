// The settings file, read once at start-up and never written.
//
// Each of the six settings goes by five names, kept as they are because files,
// menus and players know them: its key in the settings file (settings.cpp), its
// global (host/script_state.h), its menu key (menu/tab_contents.cpp and
// menu/menu_actions.cpp), the menu's label and the state source the menu reads it
// from (menu/tab_contents.cpp). Side by side:
//
//   file key                       global                    menu key
//                                                            label; state source
//   "autoTurnOffIndicator"         settingAutoIndicatorOff   "AutoTurnOffIndicator"
//                                                            "Auto Turn Off Indicator"; AutoIndicatorOff
//   "isUsingAlternativeHandbreak"  settingAltHandbrake       "AlternativeHandbrake"
//                                                            "Using A As Handbrake"; AltHandbrake
//   "manualEngineStart"            settingManualEngine       "isManualEngineOn"
//                                                            "Manual Engine Start"; ManualEngine
//   "autoTurnOnBrakelightsOnIdle"  settingBrakeLightsOnIdle  "BrakeLightsOnIdle"
//                                                            "Brake Lights On Idle"; BrakeLightsOnIdle
//   (none: menu only)              settingLeaveEngineOn      "canLeaveEngineOn"
//                                                            "Leave Engine On"; LeaveEngineOn
//   (none: menu only)              settingNotifications      "isNotifectionActive"
//                                                            "Show Notifections"; Notifications
#pragma once

// Presets four of the six settings from the file; the other two always start on.
void LoadSettings();
