// The caption tables: one row per caption key, one column per language.
#include "ui/captions.h"

#include "ui/resource_ids.h"

#include <iterator>
#include <string>

namespace orvale::ui {
namespace {

using Row = std::u16string_view[kClassicLanguageCount];

// Puts the words of one language on the dialogs by pairing each control id with a row of texts.
// CaptionLanguage turns a stored language value into a column, and the setters then read that same
// column from every row they use. The page setters walk a whole table, while the firmware dialog
// and the tab titles use single rows. The column order must therefore be the same in all rows and
// match the language list: 0 English, 1 Spanish, 2 French, 3 German, 4 Italian. A row with too few
// texts still compiles, and its last columns are then empty.
struct Caption {
    int id;
    Row text;
};

// General page (dialog 3300); two keys may share a row of texts.
const Caption kGeneralCaptions[] = {
    {kIdcResolutionLabel, {u"Resolution:", u"Resolución:", u"Résolution:", u"Auflösung:", u"Risoluzione:"}},
    {kIdcJobTypeGroup, {u"Job Type", u"Tipo de Trabajo", u"Type de travail", u"Modus", u"Tipo di lavoro"}},
    {kIdcRaster, {u"Raster", u"Grabado", u"Gravure", u"Raster", u"Raster"}},
    {kIdcVector, {u"Vector", u"Corte", u"Découpe", u"Vektor", u"Vettoriale"}},
    {kIdcCombined, {u"Combined", u"Combinado", u"Gravure-découpe", u"Kombiniert", u"Combinato"}},
    {kIdcWidthLabel, {u"Horizontal:", u"Horizontal:", u"Horizontal:", u"Horizontal:", u"Orizzontale:"}},
    {kIdcLengthLabel, {u"Vertical:", u"Vertical:", u"Vertical:", u"Vertikal:", u"Verticale:"}},
    {kIdcOptionsGroup, {u"Options", u"Opciones", u"Options", u"Optionen", u"Opzioni"}},
    {kIdcVectorSorting, {u"Vector Sorting", u"Ordenado", u"Tri des vecteurs", u"Vektor Sortieren", u"Ordinamento vettore"}},
    {kIdcRasterGroup,
     {u"Raster Setting", u"Caracteristicas de Grabado", u"Paramètres gravure", u"Einstellungen Raster", u"Settaggio raster"}},
    {kIdcRasterSpeedLabel, {u"Speed:", u"Velocidad:", u"Vitesse:", u"Speed:", u"Velocità:"}},
    {kIdcVectorSpeedLabel, {u"Speed:", u"Velocidad:", u"Vitesse:", u"Speed:", u"Velocità:"}},
    {kIdcRasterPowerLabel, {u"Power:", u"Potencia:", u"Puissance:", u"Leistung:", u"Potenza:"}},
    {kIdcVectorPowerLabel, {u"Power:", u"Potencia:", u"Puissance:", u"Leistung:", u"Potenza:"}},
    {kIdcVectorGroup,
     {u"Vector Setting", u"Caracteristicas de Corte", u"Paramètres découpe", u"Einstellungen Vektor",
      u"Settaggio vettoriale"}},
    {kIdcRasterFrequencyLabel, {u"Frequency:", u"Frecuencia:", u"Fréquence:", u"Frequenz:", u"Frequenza:"}},
    {kIdcConfigurationsGroup,
     {u"Configurations", u"Configuraciones", u"Configurations", u"Konfigurationen", u"Configurazioni"}},
    {kIdcAbout, {u"About", u"Acerca de", u"A propos de", u"Über", u"A proposito di"}},
    {kIdcUpdateFirmware,
     {u"Update Firmware", u"Actualización de Firmware", u"Mise à jour du logiciel", u"Firmware aktualisieren",
      u"Aggiornamento Firmware"}},
};

// Stands apart from kGeneralCaptions because the group shows its unit after this text;
// SetGeneralCaptions would write the bare words.
const Row kPieceSize = {u"Piece Size", u"Tamaño de la Pieza", u"Taille de la pièce", u"Materialgrösse",
                        u"Dimensione pezzo"};

// The rows are added to the centring list in this order, so the row number is the item's index as
// long as the list does not sort. Moving a row changes what a stored index means.
const Row kCentring[4] = {
    {u"Left-Center", u"Izquierdo-Centro", u"Gauche-Centre", u"Link-Mitte", u"Di sinistra-Centro"},
    {u"Top-Center", u"Tapa-Centro", u"Dessus-Centre", u"Oberseite-Mitte", u"Parte-Centro"},
    {u"Center-Center", u"Centro-Centro", u"Centre-Centre", u"Mitte-Mitte", u"Centro-Centro"},
    {u"Page-Center", u"Page-Centro", u"Page-Centre", u"Page-Mitte", u"Page-Centro"},
};

// Advanced page (dialog 3082).
const Caption kAdvancedCaptions[] = {
    {kIdcDitheringGroup, {u"Dithering", u"Difuminado", u"Options de gravure", u"Rastermuster", u"Dithering"}},
    {kIdcDithering, {u"Dithering", u"Difuminado", u"Options de gravure", u"Rastermuster", u"Dithering"}},
    {kIdcClipArt, {u"Clip Art", u"Clip Art", u"Clip Art", u"Clip Art", u"Clip Art"}},
    {kIdcPhotograph, {u"Photograph", u"Fotografia", u"Photo", u"Photo", u"Fotografia"}},
    {kIdcAdvancedGroup,
     {u"Advanced Options", u"Opciones Avanzadas", u"Plus d'options", u"Erweiterte Optionen", u"Opzioni avanzate"}},
    {kIdcColorMapping, {u"Color Mapping", u"Mapeo de Colores", u"Projection", u"Farbzuweisung", u"Mappatura colore"}},
    {kIdcColorMapGroup, {u"Color Mapping", u"Mapeo de Colores", u"Projection", u"Farbzuweisung", u"Mappatura colore"}},
    {kIdcBottomUp,
     {u"Bottom-Up Engraving", u"Grabado Invertido", u"Gravure de bas en haut", u"von unten Gravieren",
      u"Incisione inizio-fine"}},
    {kIdcColorSettingsGroup,
     {u"Color Settings:", u"Caracteristicas por Color", u"Paramètres couleurs:", u"Farbeinstellungen:",
      u"Settaggio colori:"}},
    {kIdcEditColor, {u"Edit Color", u"Editar Color", u"Edition couleurs", u"Farbe generieren", u"Edita colori"}},
    {kIdcMapFrequencyLabel, {u"Freq.:", u"Frec.:", u"Fréq.:", u"Freq.:", u"Freq.:"}},
    {kIdcMapFocusLabel, {u"Focus:", u"Foco:", u"Focus:", u"Fokus:", u"Focus:"}},
    {kIdcMapListGroup, {u"Map List:", u"Lista de Mapeo", u"Liste:", u"Zuweisungsliste:", u"Lista mappa:"}},
    {kIdcLanguageLabel, {u"Language", u"Lenguaje", u"Langue", u"Sprache", u"Lingua"}},
    {kIdcMapSpeedLabel, {u"Speed:", u"Velocidad:", u"Vitesse:", u"Speed:", u"Velocità:"}},
    {kIdcMapPowerLabel, {u"Power:", u"Potencia:", u"Puissance:", u"Leistung:", u"Potenza:"}},
    {kIdcAdd, {u"Add", u"Agregar", u"Ajouter", u"Dazu", u"Aggiungi"}},
    {kIdcModify, {u"Modify", u"Modificar", u"Modifier", u"Aendern", u"Modifica"}},
    {kIdcDelete, {u"Delete", u"Borrar", u"Effacer", u"Löschen", u"Cancella"}},
    {kIdcMapListHeader,
     {u"Speed    Power   Freq.  Focus  ", u"Veloc.   Potenc.  Frec.  Foco  ", u"Vites.   Puissan.  Fréq.  Focus  ",
      u"Speed  Leistung  Freq.  Fokus  ", u"Veloc.  Potenza  Freq.  Focus  "}},
};

// Each language is named in its own tongue, so this is a plain list and not a Row to be read by
// column. The index is the language value, and the order must match the columns of the tables.
const std::u16string_view kLanguageNames[kClassicLanguageCount] = {u"English", u"Español", u"Français", u"Deutsch",
                                                                   u"Italiano"};

// Firmware dialog: check box and title, "File:", OK, Cancel.
const Row kFirmwareTitle = {u"Update Firmware", u"Actualización de Firmware", u"Mise à jour du logiciel",
                            u"Firmware aktualisieren", u"Aggiornamento Firmware"};
const Row kFirmwareFile = {u"File:", u"Archivo:", u"Fichier:", u"Datei:", u"File:"};
// The word is the same in all five languages, but a full row lets SetFirmwareCaptions index it
// like the others.
const Row kFirmwareOk = {u"OK", u"OK", u"OK", u"OK", u"OK"};
const Row kFirmwareCancel = {u"Cancel", u"Cancelar", u"Annuler", u"Abbruch", u"Cancella"};

// The sheet's titles belong to no control id, so they are handed out through GeneralTabName and
// AdvancedPageTitle instead of standing in a page table.
const Row kGeneralTab = {u"General", u"General", u"Général", u"Allgemein", u"Generale"};
const Row kAdvancedTitle = {u"Advanced", u"Avanzada", u"Options supplémentaires", u"Erweitert", u"Avanzato"};

// A string_view does not promise a terminating zero, which SetDlgItemTextW needs, so the text is
// copied into a string first. An id that the dialog lacks makes the call fail without effect, and
// the callers' loops simply go on.
void SetText(HWND hWindow, int id, std::u16string_view text) {
    const std::u16string copy(text);
    SetDlgItemTextW(hWindow, id, copy.c_str());
}

}  // namespace

// Every lookup by language goes through here, which keeps the column inside the rows whatever
// number a record holds. For example 3 gives 3, while 5 and -1 both give 0.
int CaptionLanguage(LONG language) {
    return language >= 1 && language < kClassicLanguageCount ? static_cast<int>(language) : 0;
}

// Can be called again on an open page to change its language. The centring list is rebuilt each
// time, which also drops its selection, so the caller has to select the centring item again
// afterwards.
void SetGeneralCaptions(HWND hPage, LONG language) {
    const int column = CaptionLanguage(language);
    for (const Caption& caption : kGeneralCaptions) SetText(hPage, caption.id, caption.text[column]);
    const HWND centring = GetDlgItem(hPage, kIdcCenterMode);
    // Without the reset a second call would add four more items below the old ones.
    SendMessageW(centring, CB_RESETCONTENT, 0, 0);
    for (const Row& item : kCentring) {
        // The copy supplies the terminating zero and has to live until SendMessageW returns; the
        // message is handled before that, so a string per pass is enough.
        const std::u16string text(item[column]);
        SendMessageW(centring, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

// Does not fill the language list: its items must be there before the call, or the selection below
// fails and the list shows none.
void SetAdvancedCaptions(HWND hPage, LONG language) {
    const int column = CaptionLanguage(language);
    // Selects the column and not the raw value, so a language of 9 shows English in the list as
    // well as in the captions. CB_SETCURSEL sends no CBN_SELCHANGE, so a page that calls this from
    // its selection handler does not call itself again.
    SendDlgItemMessageW(hPage, kIdcLanguage, CB_SETCURSEL, static_cast<WPARAM>(column), 0);
    for (const Caption& caption : kAdvancedCaptions) SetText(hPage, caption.id, caption.text[column]);
}

// The view points at a string literal, so it stays valid for the whole run and nobody frees it.
std::u16string_view PieceSizeCaption(LONG language) { return kPieceSize[CaptionLanguage(language)]; }

// Unlike the other lookups this one does not fall back to English: an index outside 0..4 gives an
// empty view, whose data pointer is null.
std::u16string_view LanguageName(int index) {
    return index >= 0 && index < kClassicLanguageCount ? kLanguageNames[index] : std::u16string_view();
}

void SetFirmwareCaptions(HWND hDialog, LONG language) {
    // The column is also what decides about the title below, so a value outside 0..4 is treated as
    // English there too.
    const int column = CaptionLanguage(language);
    // The same row serves the check box here and the window title further down.
    SetText(hDialog, kIdcFirmwareUpdate, kFirmwareTitle[column]);
    SetText(hDialog, kIdcFirmwareFileLabel, kFirmwareFile[column]);
    SetText(hDialog, IDOK, kFirmwareOk[column]);
    SetText(hDialog, IDCANCEL, kFirmwareCancel[column]);
    // English keeps the template's title.
    if (column != 0) {
        const std::u16string title(kFirmwareTitle[column]);
        SetWindowTextW(hDialog, title.c_str());
    }
}

std::u16string_view GeneralTabName(LONG language) { return kGeneralTab[CaptionLanguage(language)]; }
std::u16string_view AdvancedPageTitle(LONG language) { return kAdvancedTitle[CaptionLanguage(language)]; }

}  // namespace orvale::ui
