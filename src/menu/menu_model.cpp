#include "menu/menu_model.h"

MainMenu tabBar;
MainMenu2 itemList;

void FadeAndDrawMenu(BaseMenu& menu) { (void)menu; }
