/*
 * Holds the captions in two constant tables with one row per language index and returns a row by
 * value. The returned pointers refer to string literals, so nobody has to free them.
 */
#include "skinui/frame_captions.h"

namespace orvale::skinui {
namespace {

constexpr TabCaptions kTabs[] = {
    {u"General", u"Color Mapping", u"Advanced"},
    {u"General", u"Mapeo de Colores", u"Avanzada"},
    {u"Général", u"Gest./Couleur", u"Avancé"},
    {u"Allgemein", u"Farbzuweisung", u"Erweitert"},
    {u"Generale", u"Mappatura colore", u"Avanzato"},
    {u"通用", u"顏色匹配", u"高級"},
    {u"通用", u"颜色匹配", u"高级"},
    {u"基本", u"色の選択", u"アドバンス"},
};

constexpr ButtonCaptions kButtons[] = {
    {u"OK", u"Cancel"},   {u"OK", u"Cancelar"}, {u"OK", u"Annuler"}, {u"OK", u"Abbruch"},
    {u"OK", u"Cancella"}, {u"確定", u"取消"},   {u"确定", u"取消"},  {u"OK", u"Cancel"},
};

// Both tables end at row 7, so a language added to them needs this bound raised too.
constexpr LONG IndexOf(LONG language) { return language >= 0 && language <= 7 ? language : 0; }

}  // namespace

TabCaptions TabCaptionsFor(LONG language) { return kTabs[IndexOf(language)]; }

ButtonCaptions ButtonCaptionsFor(LONG language) { return kButtons[IndexOf(language)]; }

}  // namespace orvale::skinui
