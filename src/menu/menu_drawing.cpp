/*
 * Wraps the game's text and sprite natives so that a caller supplies position, size, opacity and
 * layout flags, while font, white colour, shadow and edge are fixed here.
 */
#include "menu/menu_drawing.h"

#include "host/natives.h"

void ApplyTextDropShadow() { SetTextDropShadow(15, 15, 0, 0, 0); }

void ApplyTextEdge() { SetTextEdge(5, 0, 0, 0, 255); }

void DrawMenuText(const char* text, float x, float y, float scaleX, float scaleY, int32_t alpha, bool centre,
                  bool proportional) {
    SetTextFont(kMenuFont);
    SetTextScale(scaleX, scaleY);
    SetTextColour(kWhite, kWhite, kWhite, alpha);
    SetTextWrap(0.0f, 1.0f);
    SetTextCentre(centre);
    SetTextProportional(proportional);
    ApplyTextDropShadow();
    ApplyTextEdge();
    // The string is added between opening the entry and drawing it, so these calls keep their
    // order.
    BeginTextEntry(kTextEntry);
    AddTextComponentString(text);
    DrawTextAt(x, y);
}

void DrawMenuSprite(const char* dictionary, const char* texture, float x, float y, float width, float height,
                    float heading, int32_t alpha) {
    DrawSprite(dictionary, texture, x, y, width, height, heading, kWhite, kWhite, kWhite, alpha);
}
