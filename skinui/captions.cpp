// The caption tables of the skinned settings dialog, one row per control
// caption or list item, one text per language.
#include "skinui/captions.h"

#include <array>
#include <span>

namespace orvale::skinui {
namespace {

using Texts = std::array<std::u16string_view, kCaptionLanguageCount>;

// One caption row: the control (or two controls sharing the text; 0 when
// there is no second one) and its texts.
struct ControlRow {
    // A 0 marks an unused slot, so no real control may have the number 0.
    std::array<int, 2> controls;
    Texts texts;
};

// This order defines the language numbers, from 0 for English to 7 for Japanese, and every table
// of Texts follows it. Each name is written in its own language.
constexpr Texts kLanguageNames = {u"English", u"Español", u"Français", u"Deutsch",
                                  u"Italiano", u"漢語繁體", u"汉语简化", u"日本語"};

// A row with too few texts still compiles and leaves empty views at the end, which the lookups
// return as they are; there is no fallback to English for a single missing text.
constexpr Texts kGeneralTab = {u"General", u"General", u"Général", u"Allgemein",
                               u"Generale", u"通用", u"通用", u"基本"};
constexpr Texts kColorMappingTab = {u"Color Mapping", u"Mapeo de Colores", u"Gest./Couleur", u"Farbzuweisung",
                                    u"Mappatura colore", u"顏色匹配", u"颜色匹配", u"色の選択"};
constexpr Texts kAdvancedTab = {u"Advanced", u"Avanzada", u"Avancé", u"Erweitert",
                                u"Avanzato", u"高級", u"高级", u"アドバンス"};

constexpr Texts kOk = {u"OK", u"OK", u"OK", u"OK", u"OK", u"確定", u"确定", u"OK"};
constexpr Texts kCancel = {u"Cancel", u"Cancelar", u"Annuler", u"Abbruch", u"Cancella", u"取消", u"取消", u"Cancel"};

// Two control numbers in a row share one text, as 1058 and 1078 do for "Speed:". PageCaptions
// returns the captions in this order.
constexpr ControlRow kGeneralRows[] = {
    {{1056, 0}, {u"Resolution:", u"Resolución:", u"Résolution:", u"Auflösung:", u"Risoluzione:", u"解像度", u"解像度", u"解像度"}},
    {{1100, 0}, {u"Job Type", u"Tipo de Trabajo", u"Type de travail", u"Modus", u"Tipo di lavoro", u"工作類別", u"工作种类", u"ジョブの種類"}},
    {{1086, 0}, {u"Raster", u"Grabado", u"Trame", u"Raster", u"Raster", u"雕刻", u"雕刻", u"彫刻"}},
    {{1087, 0}, {u"Vector", u"Corte", u"Vecteur", u"Vektor", u"Vettoriale", u"切割", u"切割", u"カット"}},
    {{1088, 0}, {u"Combined", u"Combinado", u"Trame puis Vecteur", u"Kombiniert", u"Combinato", u"雕刻+切割", u"雕刻+切割", u"彫刻+カット"}},
    {{1103, 0}, {u"Horizontal:", u"Horizontal:", u"Horizontal:", u"Horizontal:", u"Orizzontale:", u"寬度:", u"宽度:", u"横幅:"}},
    {{1104, 0}, {u"Vertical:", u"Vertical:", u"Vertical:", u"Vertikal:", u"Verticale:", u"長度:", u"长度:", u"高さ:"}},
    {{1102, 0}, {u"Options", u"Opciones", u"Options", u"Optionen", u"Opzioni", u"選項", u"选项", u"オプション"}},
    {{1085, 0}, {u"Vector Sorting", u"Ordenado", u"Tri des vecteurs", u"Vektor Sortieren", u"Ordinamento vettore", u"切割排序", u"切割排序", u"カットソート"}},
    {{1057, 0}, {u"Raster Setting", u"Caracteristicas de Grabado", u"Paramètres Trame", u"Einstellungen Raster", u"Settaggio raster", u"雕刻設置", u"雕刻设置", u"彫刻設定"}},
    {{1058, 1078}, {u"Speed:", u"Velocidad:", u"Vitesse:", u"Speed:", u"Velocità:", u"速度:", u"速度:", u"スピード:"}},
    {{1063, 1083}, {u"Power:", u"Potencia:", u"Puissance:", u"Leistung:", u"Potenza:", u"力度:", u"力度:", u"パワー:"}},
    {{1073, 0}, {u"Vector Setting", u"Caracteristicas de Corte", u"Paramètres Vecteur", u"Einstellungen Vektor", u"Settaggio vettoriale", u"切割設置", u"切割设置", u"カット設定"}},
    {{1099, 1108}, {u"Freq.:", u"Frec.:", u"Fréq.:", u"Freq.:", u"Freq.:", u"頻率:", u"频率:", u"周波数:"}},
    {{1092, 0}, {u"Center-Engraving", u"Grabado-Centrado", u"Position du travail", u"Mittelpunkt-Definition", u"Center-Engraving", u"中心點模式", u"中心点模式", u"センター彫刻"}},
    {{1107, 0}, {u"Engrave Direction:", u"Dirección:", u"Direction gravure:", u"Gravierrichtung:", u"Engrave Direction:", u"雕刻方向:", u"雕刻方向:", u"彫刻の方向:"}},
    {{1070, 0}, {u"Image Dithering:", u"Difuminado:", u"Trame:", u"Rastermuster:", u"Image Dithering:", u"遞色處理:", u"递色处理:", u"イメージディザリング:"}},
};

// The position is the item's index and must match the modes CentringPicture draws: left, top,
// centre of the job, centre of the page.
constexpr Texts kCenterModeItems[] = {
    {u"Left-Center", u"Izquierdo-Centro", u"Gauche-Centre", u"Links-Mitte", u"Di sinistra-Centro", u"左側中心", u"左侧中心", u"左センター"},
    {u"Top-Center", u"Tapa-Centro", u"Dessus-Centre", u"Oben-Mitte", u"Parte-Centro", u"上方中心", u"上方中心", u"上端センター"},
    {u"Center-Center", u"Centro-Centro", u"Centre-Centre", u"Mitte-Mitte", u"Centro-Centro", u"中心中心", u"中心中心", u"上下左右センター"},
    {u"Page-Center", u"Page-Centro", u"Page-Centre", u"Seitenmitte", u"Page-Centro", u"頁面中心", u"页面中心", u"ページセンター"},
};

// Index 0 is Inside-Out and index 1 is Optimize; entries are found by position alone.
constexpr Texts kVectorSortItems[] = {
    {u"Inside-Out", u"Inside-Out", u"Inter./Ext.", u"Inside-Out", u"Inside-Out", u"從內至外", u"由内而外", u"インサイドアウト"},
    {u"Optimize", u"Optimize", u"Optimiser", u"Optimal", u"Optimize", u"優化排序", u"优化排序", u"オプティマイズ"},
};

// Index 0 runs down the page and index 1 runs up.
constexpr Texts kEngraveDirectionItems[] = {
    {u"Top-Down", u"Arriba-Abajo", u"Haut vers Bas", u"von oben", u"Top-Down", u"自上而下", u"由上往下", u"上から下へ"},
    {u"Bottom-Up", u"Abajo-Arriba", u"Bas vers Haut", u"von unten", u"Bottom-Up", u"自下而上", u"由下往上", u"下から上へ"},
};

// Holds no unit, because PieceSizeGroupCaption appends it.
constexpr Texts kPieceSize = {u"Piece Size", u"Tamaño de la Pieza", u"Taille table ou matière", u"Materialgrösse", u"Dimensione pezzo", u"作業面尺寸", u"作业面尺寸", u"材料サイズ"};

// The first two rows read the same in English but differ in other languages, for example
// "Farbzuweisung" and "Farbeinstellungen:", so they cannot become one row with two controls.
constexpr ControlRow kColorMapRows[] = {
    {{1040, 0}, {u"Color Mapping", u"Mapeo de Colores", u"Gest./Couleur", u"Farbzuweisung", u"Mappatura colore", u"顏色匹配", u"颜色匹配", u"色の選択"}},
    {{1095, 0}, {u"Color Mapping", u"Caracteristicas por Color", u"Paramètres couleurs:", u"Farbeinstellungen:", u"Settaggio colori:", u"顏色設定:", u"颜色设定:", u"カラー設定:"}},
    {{1051, 0}, {u"Speed:", u"Velocidad:", u"Vitesse:", u"Speed:", u"Velocità:", u"速度:", u"速度:", u"スピード:"}},
    {{1052, 0}, {u"Power:", u"Potencia:", u"Puissance:", u"Leistung:", u"Potenza:", u"力度:", u"力度:", u"パワー:"}},
    {{1053, 0}, {u"Freq.:", u"Frec.:", u"Fréq.:", u"Freq.:", u"Freq.:", u"頻率:", u"频率:", u"周波数:"}},
    {{1055, 0}, {u"Focus:", u"Foco:", u"Focale:", u"Fokus:", u"Focus:", u"調焦:", u"调焦:", u"焦点距離:"}},
};

// One entry per column, in column order. Some texts are shorter than the matching labels above,
// such as "Potenc." for "Potencia:", and none has a colon.
constexpr Texts kColorMapHeadings[] = {
    {u"Color", u"Color", u"Color", u"Color", u"Color", u"Color", u"Color", u"Color"},
    {u"Speed", u"Veloc.", u"Vitesse", u"Speed", u"Veloc.", u"速度", u"速度", u"スピード"},
    {u"Power", u"Potenc.", u"Puissan.", u"Leistung", u"Potenza", u"力度", u"力度", u"パワー"},
    {u"Freq.", u"Frec.", u"Fréq.", u"Freq.", u"Freq.", u"頻率", u"频率", u"周波数"},
    {u"Focus", u"Foco", u"Focale", u"Fokus", u"Focus", u"調焦", u"调焦", u"焦点距離"},
};

// The two "Load" rows differ only in the Chinese texts, where one loads settings and the other a
// file, so they have to stay apart.
constexpr ControlRow kAdvancedRows[] = {
    {{1128, 0}, {u"Language", u"Lenguaje", u"Langue", u"Sprache", u"Lingua", u"語言", u"语言", u"言語"}},
    {{1126, 1084}, {u"Update Firmware", u"Actualización de Firmware", u"Mise à jour du logiciel", u"Firmware aktualisieren", u"Aggiornamento Firmware", u"更新韌體", u"升级固件", u"ファームウエアの更新"}},
    {{1138, 0}, {u"File:", u"Archivo:", u"Fichier:", u"Datei:", u"File:", u"文件:", u"文件:", u"ファイル:"}},
    {{1154, 0}, {u"Folder:", u"Folder:", u"Dossier:", u"Ordner:", u"Folder:", u"文件夾:", u"文件夹:", u"フォルダー:"}},
    {{1127, 0}, {u"Browse", u"Buscar", u"Parcourir", u"Suche", u"Browse", u"瀏覽", u"浏览", u"参照"}},
    {{1140, 0}, {u"Load", u"Cargar", u"Charger", u"Laden", u"Load", u"載入設置", u"载入设置", u"適用"}},
    {{1123, 0}, {u"Load", u"Cargar", u"Charger", u"Laden", u"Load", u"加載文件", u"加载文件", u"適用"}},
    {{1165, 0}, {u"Classic UI", u"Classic UI", u"Int. Stand.", u"Klassik Design", u"Classic UI", u"舊界面", u"旧界面", u"クラシックUI"}},
    {{1141, 0}, {u"Save", u"Guardar", u"Sauver", u"Speichern", u"Save", u"保存", u"保存", u"保存"}},
    {{1149, 0}, {u"Configurations", u"Configuraciones", u"Paramètres", u"Konfigurationen", u"Configurazioni", u"配置", u"配置", u"データ管理"}},
};

// One entry per column. The piece size texts must end in exactly "(mm)", since FileListHeadingText
// looks for that ending when it switches to inches.
constexpr Texts kFileListHeadings[] = {
    {u"File", u"Archivo", u"Fichier", u"Datei", u"File", u"文件", u"文件", u"ファイル"},
    {u"Job Type", u"Tipo de Trabajo", u"Type de travail", u"Modus", u"Tipo di lavoro", u"工作類別", u"工作种类", u"ジョブの種類"},
    {u"Resolution", u"Resolución", u"Résolution", u"Auflösung", u"Risoluzione", u"解像度", u"解像度", u"解像度"},
    {u"Piece Size(mm)", u"Tamaño de la Pieza(mm)", u"Taille table ou matière(mm)", u"Materialgrösse(mm)", u"Dimensione pezzo(mm)", u"作業面尺寸(mm)", u"作业面尺寸(mm)", u"材料サイズ(mm)"},
    {u"Raster Speed", u"Grabado Velocidad", u"Trame Vitesse", u"Raster Speed", u"Raster Velocità", u"雕刻速度", u"雕刻速度", u"彫刻スピード"},
    {u"Raster Power", u"Grabado Potencia", u"Trame Puissance", u"Raster Leistung", u"Raster Potenza", u"雕刻力度", u"雕刻力度", u"彫刻パワー"},
    {u"Freq.", u"Frec.", u"Fréq.", u"Freq.", u"Freq.", u"頻率", u"频率", u"ベクター周波数"},
    {u"Vector Speed", u"Corte Velocidad", u"Vecteur Vitesse", u"Vektor Speed", u"Vettoriale Velocità", u"切割速度", u"切割速度", u"カットスピード"},
    {u"Vector Power", u"Corte Potencia", u"Vecteur Puissance", u"Vektor Leistung", u"Vettoriale Potenza", u"切割力度", u"切割力度", u"カットパワー"},
};

// Rows stand for job types 0, 1 and everything else. The words have their own table because they
// do not always match the dialog's captions: French has "Découpe" here and "Vecteur" there.
constexpr std::array<std::u16string_view, 5> kJobTypeWords[] = {
    {u"Vector", u"Corte", u"Découpe", u"Vektor", u"Vettoriale"},
    {u"Raster", u"Grabado", u"Gravure", u"Raster", u"Raster"},
    {u"Combined", u"Combinado", u"Gravure-découpe", u"Kombiniert", u"Combinato"},
};

// Must equal the length of the rows above; a larger value would let FileJobTypeWord read past
// their end.
constexpr int kJobTypeLanguages = 5;
// Position of the piece size row in kFileListHeadings; the two have to move together.
constexpr int kPieceSizeColumn = 3;

// Returns a view of a table with static storage, so nothing is copied and the span stays valid.
std::span<const ControlRow> RowsOf(CaptionPage page) {
    switch (page) {
        case CaptionPage::General: return kGeneralRows;
        case CaptionPage::ColorMapping: return kColorMapRows;
        case CaptionPage::Advanced: return kAdvancedRows;
    }
    // A value outside the enum gives no rows, so the callers' loops do nothing and they return an
    // empty result.
    return {};
}

std::span<const Texts> ItemsOf(CaptionList list) {
    switch (list) {
        case CaptionList::CenterMode: return kCenterModeItems;
        case CaptionList::VectorSortMode: return kVectorSortItems;
        case CaptionList::EngraveDirection: return kEngraveDirectionItems;
        case CaptionList::ColorMapHeading: return kColorMapHeadings;
        case CaptionList::FileListHeading: return kFileListHeadings;
    }
    // An empty span makes the count 0 and every index out of range.
    return {};
}

// The lookups in Texts tables go through here, so the index is checked in one place. The returned
// view points at a string literal and stays valid for the life of the program.
std::u16string_view Pick(const Texts& texts, long language) { return texts[CaptionLanguage(language)]; }

}  // namespace

// Unknown numbers become 0, English; -1 gives 0, for example. The range is tested on the long
// before it is narrowed, so a large value cannot wrap into a valid index.
int CaptionLanguage(long language) {
    return language >= 0 && language < kCaptionLanguageCount ? static_cast<int>(language) : 0;
}

// Relies on the table order: 5 and 6 are Chinese, 7 is Japanese. An unknown language counts as
// English and gives false, while any language added after Japanese would give true.
bool UsesEastAsianFonts(long language) { return CaptionLanguage(language) >= 5; }

std::u16string_view LanguageName(long language) { return Pick(kLanguageNames, language); }

std::u16string_view TabCaptionText(long language, TabCaption tab) {
    switch (tab) {
        case TabCaption::General: return Pick(kGeneralTab, language);
        case TabCaption::ColorMapping: return Pick(kColorMappingTab, language);
        case TabCaption::Advanced: return Pick(kAdvancedTab, language);
    }
    return {};
}

std::u16string_view OkCaption(long language) { return Pick(kOk, language); }
std::u16string_view CancelCaption(long language) { return Pick(kCancel, language); }

// Gives one entry per control, not per row: the General page has 17 rows, three of them with two
// controls, and so yields 20 entries. The entries hold views of the tables, not copies of the
// texts.
std::vector<ControlText> PageCaptions(CaptionPage page, long language) {
    std::vector<ControlText> captions;
    for (const ControlRow& row : RowsOf(page))
        for (int control : row.controls)
            if (control != 0) captions.push_back({control, Pick(row.texts, language)});
    return captions;
}

std::u16string_view ControlCaption(CaptionPage page, long language, int control) {
    // Without this test 0 would match the unused slot of the page's first row and return its text,
    // such as "Resolution:" on the General page.
    if (control == 0) return {};
    // A plain search in table order where the first match wins, so a control should be listed once
    // per page. A number the page does not list gives an empty view.
    for (const ControlRow& row : RowsOf(page))
        for (int listed : row.controls)
            if (listed == control) return Pick(row.texts, language);
    return {};
}

int CaptionListCount(CaptionList list) { return static_cast<int>(ItemsOf(list).size()); }

std::u16string_view CaptionListItem(CaptionList list, long language, int index) {
    const std::span<const Texts> items = ItemsOf(list);
    // An index equal to the count is already outside: the engraving direction has items 0 and 1,
    // and 2 gives an empty view.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return {};
    return Pick(items[static_cast<std::size_t>(index)], language);
}

// Returns a string of its own because the text is joined at run time. The unit is the same in
// every language: German in millimetres gives "Materialgrösse (mm)".
std::u16string PieceSizeGroupCaption(long language, bool inches) {
    std::u16string caption(Pick(kPieceSize, language));
    caption += inches ? u" (inches)" : u" (mm)";
    return caption;
}

std::u16string FileListHeadingText(long language, int column, bool inches) {
    // A column out of range starts as an empty string and is returned unchanged, since it cannot
    // equal the piece size column.
    std::u16string heading(CaptionListItem(CaptionList::FileListHeading, language, column));
    constexpr std::u16string_view kMillimetres = u"(mm)";
    // The ending is checked before the replacement, so the subtraction cannot go below zero.
    // "Piece Size(mm)" has 14 characters; the last 4 are replaced from position 10, giving "Piece
    // Size(\")" with only the inch sign between the brackets.
    if (inches && column == kPieceSizeColumn && heading.ends_with(kMillimetres))
        heading.replace(heading.size() - kMillimetres.size(), kMillimetres.size(), u"(\")");
    return heading;
}

std::u16string_view FileJobTypeWord(long fileLanguage, long jobType) {
    // Any job type other than 0 and 1, negative ones included, counts as combined.
    const std::size_t word = jobType == 0 ? 0 : jobType == 1 ? 1 : 2;
    // Does its own range check because CaptionLanguage also lets 5 to 7 through, and these rows
    // hold five words. Language 2 with job type 1 gives "Gravure"; language 7 with job type 0
    // falls back to the English "Vector".
    const std::size_t language =
        fileLanguage >= 0 && fileLanguage < kJobTypeLanguages ? static_cast<std::size_t>(fileLanguage) : 0;
    return kJobTypeWords[word][language];
}

}  // namespace orvale::skinui
