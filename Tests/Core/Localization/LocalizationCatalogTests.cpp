/*
 * Pins the content of the localisation catalog: the number, order and spelling of its keys, and
 * the texts they have in seven languages. The small helpers turn a raw dotted name into a key or a
 * text and take placeholder names out of a text; the tests walk the whole key table with them and
 * compare what they collect with tables written out by hand. Because those tables hold fixed
 * indices, counts and full sets, a key that is added, moved or renamed usually needs changes in
 * several tests at once. One test also reads its rules from a fixture file.
 */
#include "Localization/L10n.h"
#include "Localization/L10nKey.h"
#include "Localization/LocalizationCatalog.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <vector>

using namespace quillora;

namespace {

// Lists the keys by index, from 0 to count - 1, so a loop over the result covers the whole table
// and picks up a new key without being changed.
std::vector<L10nKey> allKeys()
{
    std::vector<L10nKey> keys;
    for (std::size_t i = 0; i < L10nKeys::count; ++i)
        keys.push_back(L10nKeys::at(i));
    return keys;
}

// Gives no value for a name the catalog does not know, so the result has to be tested before it is
// dereferenced unless the name is certain to exist.
std::optional<L10nKey> key(const char* raw)
{
    return l10nKeyFromRawValue(QString::fromLatin1(raw));
}

// An unknown name gives a null string. Compared with the non-empty text a test expects, it shows
// up as an ordinary failure.
QString text(const char* raw, AppLanguage language)
{
    const auto k = key(raw);
    return k ? LocalizationCatalog::text(*k, language) : QString();
}

// Placeholder names of a text in order of appearance.
QStringList placeholdersInOrder(const QString& text)
{
    // Matches a brace pair with no brace inside it and captures the name alone: "Used: {size}
    // (captures: {count}, pinned: {pinned})" gives size, count, pinned. A lone brace yields
    // nothing, which is why the placeholder test counts braces separately.
    static const QRegularExpression pattern(QStringLiteral("\\{([^{}]*)\\}"));
    QStringList names;
    for (const auto& match : pattern.globalMatch(text))
        names << match.captured(1);
    return names;
}

// Builds the case name expected for a raw key: the first part stays as it is and each later part
// gets a capital first letter, so "copyMode.bakedCard.name" becomes copyModeBakedCardName. The
// rest of a part keeps its case, otherwise inner capitals such as the C in bakedCard would be
// lost.
QString lowerCamelCase(const QString& raw)
{
    const QStringList parts = raw.split(QLatin1Char('.'));
    QString name = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i)
        name += parts[i].left(1).toUpper() + parts[i].mid(1);
    return name;
}

} // namespace

// Spot-checks a few indices, then takes every key to its raw name and back and compares its case
// name with the one derived from the raw name.
TEST(LocalizationCatalog, KeysInDeclarationOrder)
{
    // Ends the test when the count is off, so the fixed indices below are not looked up in a
    // shorter table.
    ASSERT_EQ(L10nKeys::count, 438u);
    EXPECT_EQ(L10nKeys::at(0), L10nKey::systemScreenCaptureUsageDescription);
    EXPECT_EQ(rawValue(L10nKeys::at(0)), QStringLiteral("system.screenCaptureUsageDescription"));
    EXPECT_EQ(L10nKeys::at(366), L10nKey::scrollHudCancelButton);
    EXPECT_EQ(rawValue(L10nKeys::at(366)), QStringLiteral("scroll.hudCancelButton"));
    EXPECT_EQ(L10nKeys::at(74), L10nKey::hotkeyActionCaptureScrolling);
    EXPECT_EQ(rawValue(L10nKey::hotkeyActionCaptureScrolling), QStringLiteral("hotkey.action.captureScrolling"));
    EXPECT_EQ(rawValue(L10nKey::copyModeBakedCardName), QStringLiteral("copyMode.bakedCard.name"));
    EXPECT_EQ(rawValue(L10nKey::hotkeyActionQuickCommentArea), QStringLiteral("hotkey.action.quickCommentArea"));

    // A part starts with a small ASCII letter and goes on with ASCII letters or digits, so blanks,
    // hyphens, underscores and empty parts are refused.
    static const QRegularExpression part(QStringLiteral("^[a-z][A-Za-z0-9]*$"));
    int twoParts = 0, threeParts = 0;
    qsizetype shortest = 1000, longest = 0;
    QSet<QString> caseNames;
    for (L10nKey k : allKeys()) {
        const QString raw = rawValue(k);
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(l10nKeyFromRawValue(raw), k);
        EXPECT_EQ(caseName(k), lowerCamelCase(raw));
        // Dropping the dots can make two raw names meet: a.bC and a.b.c would both become aBC. The
        // set would then end up with fewer than 438 names.
        caseNames.insert(caseName(k));
        const QStringList parts = raw.split(QLatin1Char('.'));
        for (const QString& p : parts)
            EXPECT_TRUE(part.match(p).hasMatch()) << p.toStdString();
        (parts.size() == 2 ? twoParts : threeParts) += 1;
        // The counter above puts anything but two parts among the threes, so this check is what
        // catches a name with one part or four.
        EXPECT_TRUE(parts.size() == 2 || parts.size() == 3);
        shortest = std::min(shortest, raw.size());
        longest = std::max(longest, raw.size());
    }
    EXPECT_EQ(caseNames.size(), 438);
    // Each key raises exactly one of the two counters, so they must add up to the table size: 348
    // + 90 = 438.
    EXPECT_EQ(twoParts, 348);
    EXPECT_EQ(threeParts, 90);
    // The dots count as well: "key.tab" has 3 + 1 + 3 = 7 characters, and the longest name has 10
    // + 1 + 5 + 1 + 22 = 39.
    EXPECT_EQ(shortest, 7);
    EXPECT_EQ(longest, 39);
    EXPECT_EQ(rawValue(*key("onboarding.step2.presetQuilloraSubtitle")).size(), 39);
    EXPECT_EQ(caseName(*key("onboarding.step2.presetQuilloraSubtitle")),
              QStringLiteral("onboardingStep2PresetQuilloraSubtitle"));
}

// Lookup by raw name is exact: a change of case, an added blank or dot, a missing dot or a mere
// prefix must find nothing, not the nearest key. The final check uses the correct spelling, which
// shows that the misses do not come from a lookup that fails for everything.
TEST(LocalizationCatalog, UnknownRawKeysGiveNone)
{
    for (const char* raw :
         {"", "toast.copiedrich", "toast.copiedRich ", " toast.copiedRich", "toast", "hotkeyAction.captureScrolling",
          "toastCopiedRich", "TOAST.COPIEDRICH", "toast.copiedRich.", "toast.copied"})
        EXPECT_EQ(key(raw), std::nullopt) << '"' << raw << '"';
    EXPECT_EQ(key("toast.copiedRich"), L10nKey::toastCopiedRich);
}

// Fixes which indices belong to each family, the part of a raw name before the first dot. A family
// may hold several separate ranges: key has 375 to 376 and 405 to 413. A new key needs a range
// here, even at the end of the table.
TEST(LocalizationCatalog, FamiliesOccupyTheirIndices)
{
    struct Family {
        const char* name;
        // First and last index, both included, so a single key is written as {0, 0}.
        std::vector<std::pair<int, int>> ranges;
    };
    const Family families[] = {
        {"system", {{0, 0}}},
        {"app", {{1, 4}}},
        {"language", {{5, 6}}},
        {"tool", {{7, 19}}},
        {"pinShape", {{20, 22}}},
        {"redactMode", {{23, 25}}},
        {"canvasFill", {{26, 28}}},
        {"retention", {{29, 32}}},
        {"theme", {{33, 38}}},
        {"footerTheme", {{39, 40}}},
        {"copyMode", {{41, 55}}},
        {"exportScale", {{56, 57}}},
        {"library", {{58, 60}, {390, 392}}},
        {"unit", {{61, 63}}},
        {"import", {{64, 69}}},
        {"hotkey", {{70, 84}}},
        {"menu", {{85, 107}, {341, 345}}},
        {"demo", {{108, 111}}},
        {"settings", {{112, 149}, {348, 350}, {368, 368}}},
        {"permission", {{150, 153}, {373, 373}, {382, 385}, {414, 416}}},
        {"captureError", {{154, 160}, {417, 417}, {432, 432}}},
        {"overlay", {{161, 173}, {351, 355}}},
        {"countdown", {{174, 177}}},
        {"quickOverlay", {{178, 180}}},
        {"twoStepHud", {{181, 183}}},
        {"onboarding", {{184, 218}, {369, 369}, {389, 389}, {419, 422}}},
        {"editor", {{219, 258}, {346, 347}, {395, 395}, {425, 430}, {433, 434}, {436, 436}}},
        {"numbering", {{259, 267}}},
        {"canvas", {{268, 277}}},
        {"sidebar", {{278, 292}}},
        {"tray", {{293, 308}, {431, 431}}},
        {"toast", {{309, 340}, {367, 367}, {372, 372}, {374, 374}, {393, 394}, {437, 437}}},
        {"scroll", {{356, 366}, {370, 371}, {386, 388}, {423, 423}, {435, 435}}},
        {"key", {{375, 376}, {405, 413}}},
        {"shortcutCommand", {{377, 381}, {418, 418}}},
        {"color", {{396, 404}}},
        {"export", {{424, 424}}},
    };
    // One slot per key, empty until a range fills it. An index that no range covers keeps its
    // empty string and fails the comparison below; where two ranges overlap, the later row wins.
    std::vector<QString> expected(L10nKeys::count);
    for (const Family& f : families)
        for (auto [first, last] : f.ranges)
            for (int i = first; i <= last; ++i)
                expected[std::size_t(i)] = QString::fromLatin1(f.name);
    // Section 0 to 0 is the text before the first dot, so "hotkey.action.captureScrolling" is
    // compared as "hotkey".
    for (std::size_t i = 0; i < L10nKeys::count; ++i)
        EXPECT_EQ(rawValue(L10nKeys::at(i)).section(QLatin1Char('.'), 0, 0), expected[i]) << i;
}

// The rows of one enumeration must lie side by side in case order, with the suffixes of a case
// kept together: theme runs obsidianDark.name, obsidianDark.subtitle, blushLight.name and so on. A
// key inserted into such a block breaks the run.
TEST(LocalizationCatalog, KeysOfEnumerationCasesAreConsecutive)
{
    struct Enumeration {
        const char* family;
        std::vector<const char*> cases;
        // A single empty suffix stands for one text per case. The list needs at least one item,
        // because the first key of the block is built from suffixes[0].
        std::vector<const char*> suffixes;
    };
    const Enumeration enumerations[] = {
        {"tool",
         {"select", "numberedPin", "arrow", "rectangle", "ellipse", "line", "text", "highlighter", "pen", "redact",
          "spotlight", "magnifier", "crop"},
         {""}},
        {"pinShape", {"circle", "roundedSquare", "capsule"}, {""}},
        {"redactMode", {"pixelate", "blur", "solid"}, {""}},
        {"canvasFill", {"white", "dark", "transparent"}, {""}},
        {"retention", {"days7", "days30", "days90", "forever"}, {""}},
        {"theme", {"obsidianDark", "blushLight", "system"}, {".name", ".subtitle"}},
        {"footerTheme", {"light", "dark"}, {""}},
        {"copyMode",
         {"bakedCard", "richPaste", "twoStepPaste", "imageOnly", "commentsOnly"},
         {".name", ".short", ".subtitle"}},
        {"exportScale", {"retina2x", "compact1x"}, {""}},
        {"hotkey.action",
         {"quickCommentArea", "captureArea", "captureWindow", "captureFullscreen", "captureScrolling", "repeatLastArea",
          "editFromClipboard", "openEditor"},
         {""}},
        {"captureError",
         {"noDisplayFound", "windowNotFound", "invalidSelection", "permissionDenied", "cropFailed"},
         {""}},
    };
    for (const Enumeration& e : enumerations) {
        SCOPED_TRACE(e.family);
        const QString prefix = QString::fromLatin1(e.family) + QLatin1Char('.');
        const auto first =
            l10nKeyFromRawValue(prefix + QString::fromLatin1(e.cases[0]) + QString::fromLatin1(e.suffixes[0]));
        ASSERT_TRUE(first.has_value());
        // The walk starts where the first key really is and moves on by one for each case and
        // suffix. For hotkey.action that is 70, so captureScrolling, the fifth case, must be at
        // 74. Only the order inside the block is tested here; the family ranges pin its place in
        // the table.
        std::size_t index = L10nKeys::indexOf(*first);
        for (const char* c : e.cases)
            for (const char* suffix : e.suffixes)
                EXPECT_EQ(rawValue(L10nKeys::at(index++)),
                          prefix + QString::fromLatin1(c) + QString::fromLatin1(suffix));
    }
}

// English is the reference for the names, number and order of placeholders, so a translation may
// not reorder them. The names found on the way are collected and compared with a complete table
// afterwards.
TEST(LocalizationCatalog, EveryEntryHasSevenTextsWithTheSamePlaceholders)
{
    // The comparison depends on order, and this is also the order in which WholeRows lists its
    // texts.
    EXPECT_EQ(LocalizationCatalog::supportedLanguageCodes(), QStringList({"ru", "en", "zh", "es", "fr", "pt", "de"}));
    QMap<QString, QSet<QString>> keysByPlaceholder;
    for (L10nKey k : allKeys()) {
        const LocalizedEntry entry = LocalizationCatalog::entry(k);
        SCOPED_TRACE(rawValue(k).toStdString());
        const QMap<AppLanguage, QString> byLanguage = entry.valuesByLanguage();
        // A map keeps one value per language, so seven entries mean seven different languages.
        EXPECT_EQ(byLanguage.size(), 7);
        const QStringList reference = placeholdersInOrder(entry.value(AppLanguage::en));
        for (AppLanguage language : AppLanguages::allCases) {
            const QString& t = entry.value(language);
            EXPECT_FALSE(t.isEmpty()) << rawValue(language).toStdString();
            EXPECT_EQ(t, LocalizationCatalog::text(k, language));
            EXPECT_EQ(byLanguage.value(language), t);
            EXPECT_EQ(placeholdersInOrder(t), reference) << rawValue(language).toStdString();
            // A set has neither order nor repeats, so the reference names are turned into one
            // before they are compared with the result of extractPlaceholders.
            EXPECT_EQ(L10n::extractPlaceholders(t), QSet<QString>(reference.begin(), reference.end()));
            // Each placeholder accounts for one opening and one closing brace. A text such as
            // "{size} {count" gives one name but has two opening braces, so it fails even if every
            // language shares the mistake.
            EXPECT_EQ(t.count(QLatin1Char('{')), reference.size()) << "stray brace";
            EXPECT_EQ(t.count(QLatin1Char('}')), reference.size()) << "stray brace";
            // Mac modifier symbols and the name of the Mac system must not appear in any text of
            // any language.
            for (const char* foreign : {"⌘", "⌥", "⌃", "macOS"})
                EXPECT_FALSE(t.contains(QString::fromUtf8(foreign)))
                    << foreign << " in " << rawValue(language).toStdString();
        }
        for (const QString& name : reference)
            keysByPlaceholder[name].insert(rawValue(k));
    }

    // Compared as a whole, so a new, renamed or dropped placeholder fails until the table follows.
    // A key with several placeholders stands under each of them, as settings.storageSummary does
    // under count, pinned and size.
    const QMap<QString, QSet<QString>> expected{
        {"area", {"canvas.emptyHintBothShortcuts"}},
        {"closekeys", {"editor.copyHelp", "sidebar.copyButtonHelp"}},
        {"command", {"onboarding.step3.row1Command", "editor.commandWithKeys"}},
        {"copykeys", {"editor.copyHelp", "sidebar.copyButtonHelp", "toast.canvasSelected"}},
        {"count",
         {"settings.storageSummary", "settings.clearedCount", "twoStepHud.step2Button", "sidebar.title", "tray.title",
          "toast.importedCount", "toast.copiedCardWithComments", "toast.importProgress", "toast.requestsSkipped"}},
        {"cursor", {"overlay.windowHint"}},
        {"dims", {"toast.exportScale2xFrom1x", "toast.exportScaleWithDims"}},
        {"example", {"settings.fileNameExample"}},
        {"file", {"toast.savedFile", "toast.savedInOtherFolder"}},
        {"folder", {"toast.savedFile", "toast.savedInOtherFolder"}},
        {"hex", {"toast.copiedColor"}},
        {"keys", {"onboarding.step3.row3Title", "editor.commandWithKeys"}},
        {"label", {"sidebar.dragItemFallback", "sidebar.commentPlaceholder"}},
        {"language", {"language.systemAuto"}},
        {"line", {"shortcutCommand.introConfigFile"}},
        {"mode", {"canvas.contextMode", "toast.copiedFromTray", "toast.exportScaleWithDims", "toast.exportScale"}},
        {"names", {"hotkey.conflictWith", "onboarding.step2.presetOccupied"}},
        {"pastekeys", {"canvas.emptyState"}},
        {"percent", {"toast.uiScaleChanged"}},
        {"pinned", {"settings.storageSummary"}},
        {"preset", {"editor.pinSizePresetHelp"}},
        {"px", {"editor.pinSizePresetHelp"}},
        {"quick", {"canvas.emptyHintBothShortcuts", "canvas.emptyHintQuickShortcut"}},
        {"reason", {"toast.saveErrorWithReason"}},
        {"seconds", {"menu.delayedArea", "menu.delayedWindow", "menu.delayedFullscreen", "menu.delayedScreenShort"}},
        {"selectkeys", {"editor.copyHelp"}},
        {"shortcut", {"onboarding.step3.row1Title"}},
        {"shortcuts", {"canvas.emptyState"}},
        {"size", {"settings.storageSummary"}},
        {"theme", {"editor.themeToggleHelp", "editor.footerPreviewTitle"}},
        {"timestamp", {"library.defaultTitle"}},
        {"title", {"app.editorWindowTitle", "library.copyTitle", "toast.openedFile"}},
        {"tokens", {"settings.fileNameExample"}},
        {"total", {"toast.importProgress"}},
        {"undokeys", {"toast.cropApplied"}},
    };
    EXPECT_EQ(keysByPlaceholder, expected);
    QSet<QString> keysWithPlaceholders;
    for (const auto& keys : keysByPlaceholder)
        keysWithPlaceholders.unite(keys);
    // The union counts a key once, however many placeholders it has: the table above has 63
    // entries but 49 different keys.
    EXPECT_EQ(keysWithPlaceholders.size(), 49);

    // The table above says nothing about order, so it is fixed here for English. The loop over the
    // languages has already tied the other texts to the English order.
    const std::pair<const char*, QStringList> orders[] = {
        {"settings.fileNameExample", {"example", "tokens"}}, {"settings.storageSummary", {"size", "count", "pinned"}},
        {"editor.pinSizePresetHelp", {"preset", "px"}},      {"canvas.emptyHintBothShortcuts", {"area", "quick"}},
        {"toast.exportScaleWithDims", {"mode", "dims"}},
    };
    for (const auto& [raw, order] : orders)
        EXPECT_EQ(placeholdersInOrder(text(raw, AppLanguage::en)), order) << raw;
}

// Compares complete rows character by character, including full-width Chinese punctuation and the
// narrow blanks of the French text.
TEST(LocalizationCatalog, WholeRows)
{
    struct Row {
        const char* key;
        // The texts stand in the order ru, en, zh, es, fr, pt, de and are handed to the entry by
        // position, so swapping two of them puts a text under the wrong language.
        std::array<const char*, 7> texts;
    };
    const Row rows[] = {
        {"tool.select", {"Выбор", "Select", "选择", "Seleccionar", "Sélection", "Selecionar", "Auswählen"}},
        {"retention.days30", {"30 дней", "30 days", "30 天", "30 días", "30 jours", "30 dias", "30 Tage"}},
        {"permission.later", {"Позже", "Later", "稍后", "Más tarde", "Plus tard", "Depois", "Später"}},
        {"language.systemAuto",
         {"Системный ({language})", "System ({language})", "跟随系统（{language}）", "Sistema ({language})",
          "Système ({language})", "Sistema ({language})", "System ({language})"}},
        {"app.editorWindowTitle",
         {"Quillora — {title}", "Quillora — {title}", "Quillora — {title}", "Quillora — {title}", "Quillora — {title}",
          "Quillora — {title}", "Quillora — {title}"}},
        {"settings.storageSummary",
         {"Занято: {size} (снимков: {count}, закреплено: {pinned})",
          "Used: {size} (captures: {count}, pinned: {pinned})", "已占用：{size}（截图：{count}，已固定：{pinned}）",
          "Usado: {size} (capturas: {count}, fijadas: {pinned})",
          "Utilisé\u202f: {size} (captures\u202f: {count}, épinglées\u202f: {pinned})",
          "Usado: {size} (capturas: {count}, fixadas: {pinned})",
          "Belegt: {size} (Aufnahmen: {count}, angepinnt: {pinned})"}},
        {"canvas.emptyHintQuickShortcut",
         {" ({quick} для режима 1-2-3)", " ({quick} for 1-2-3 mode)", "（按 {quick} 进入 1-2-3 模式）",
          " ({quick} para modo 1-2-3)", " ({quick} pour le mode 1-2-3)", " ({quick} para modo 1-2-3)",
          " ({quick} für 1-2-3-Modus)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const auto k = key(row.key);
        ASSERT_TRUE(k.has_value());
        const LocalizedEntry expected(QString::fromUtf8(row.texts[0]), QString::fromUtf8(row.texts[1]),
                                      QString::fromUtf8(row.texts[2]), QString::fromUtf8(row.texts[3]),
                                      QString::fromUtf8(row.texts[4]), QString::fromUtf8(row.texts[5]),
                                      QString::fromUtf8(row.texts[6]));
        EXPECT_EQ(LocalizationCatalog::entry(*k), expected);
    }
    // The rows above compare entries built by position, which does not show the language a
    // position stands for. Reading German, the last one, and Chinese, the third, by language ties
    // the two together.
    const LocalizedEntry select = LocalizationCatalog::entry(L10nKey::toolSelect);
    EXPECT_EQ(select.value(AppLanguage::de), QStringLiteral("Auswählen"));
    EXPECT_EQ(select.value(AppLanguage::zh), QStringLiteral("选择"));
}

// Scans every French text one character at a time and looks at the neighbour of each sign. In the
// row that starts with "Utilisé", the colon is at index 8 and needs the thin blank at index 7. The
// rule has no exceptions, so a colon inside a time of day would fail too.
TEST(LocalizationCatalog, FrenchPunctuationIsSetOffByANarrowNoBreakSpace)
{
    // French puts a narrow no-break space before : ; ! ? » and after «, so a line never
    // starts with the sign and the gap stays thin.
    const QChar thin(0x202F);
    int checked = 0;
    for (L10nKey k : allKeys()) {
        const QString t = LocalizationCatalog::text(k, AppLanguage::fr);
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (QStringLiteral(":;!?»").contains(t[i])) {
                ++checked;
                // The bound is tested first, so a sign at the very start of a text fails the check
                // instead of reading before the string.
                EXPECT_TRUE(i > 0 && t[i - 1] == thin) << rawValue(k).toStdString() << " at " << i;
            } else if (t[i] == QChar(0x00AB)) {
                ++checked;
                EXPECT_TRUE(i + 1 < t.size() && t[i + 1] == thin) << rawValue(k).toStdString() << " at " << i;
            }
        }
    }
    // Without any signs the loop would find nothing wrong, so a minimum shows that the check has
    // had something to work on.
    EXPECT_GT(checked, 40);
}

// The tables list the exceptions and every other key must follow the rule: no line break, no
// leading blank, and not the same text in all languages. The exceptions are checked too, so a
// listed key that has come to follow the rule fails as well.
TEST(LocalizationCatalog, LineBreaksLeadingBlanksAndSharedTexts)
{
    const QMap<QString, int> lineBreaks{
        {"settings.replaceSystemInstructions", 1},
        {"onboarding.step2.presetQuilloraSubtitle", 1},
        {"onboarding.step2.presetSystemSubtitle", 1},
        {"permission.alertMessage", 3},
        {"permission.waylandMessage", 2},
        {"shortcutCommand.introConfigFile", 1},
    };
    const QSet<QString> leadingBlank{"canvas.emptyHintBothShortcuts", "canvas.emptyHintQuickShortcut"};
    const QSet<QString> oneText{"app.editorWindowTitle",
                                "theme.obsidianDark.name",
                                "theme.blushLight.name",
                                "footerTheme.light",
                                "footerTheme.dark",
                                "overlay.copyHex",
                                "key.alt",
                                "key.super",
                                "key.tab"};
    QSet<QString> sameEverywhere;
    for (L10nKey k : allKeys()) {
        const QString raw = rawValue(k);
        SCOPED_TRACE(raw.toStdString());
        const LocalizedEntry entry = LocalizationCatalog::entry(k);
        QSet<QString> distinct;
        for (AppLanguage language : AppLanguages::allCases) {
            const QString& t = entry.value(language);
            distinct.insert(t);
            // A key missing from the table gets the default 0, so it may not contain a line break
            // in any language.
            EXPECT_EQ(t.count(QLatin1Char('\n')), lineBreaks.value(raw, 0)) << rawValue(language).toStdString();
            // The Chinese text opens with a full-width bracket and must not have the blank that
            // the other six languages need.
            const bool blank = leadingBlank.contains(raw) && language != AppLanguage::zh;
            EXPECT_EQ(t.startsWith(QLatin1Char(' ')), blank) << rawValue(language).toStdString();
        }
        // One distinct value means that all seven languages agree. Comparing the collected set
        // after the loop finds both a text left untranslated and a listed key that has since been
        // translated.
        if (distinct.size() == 1)
            sameEverywhere.insert(raw);
    }
    EXPECT_EQ(sameEverywhere, oneText);

    EXPECT_EQ(text("canvas.emptyHintQuickShortcut", AppLanguage::en), QStringLiteral(" ({quick} for 1-2-3 mode)"));
    EXPECT_EQ(text("canvas.emptyHintQuickShortcut", AppLanguage::zh), QStringLiteral("（按 {quick} 进入 1-2-3 模式）"));
    // The three line breaks of this text are one blank line between two paragraphs and a single
    // break inside the first, 2 + 1 = 3. The second paragraph must therefore be a single line in
    // every language.
    for (AppLanguage language : AppLanguages::allCases) {
        const QStringList paragraphs = text("permission.alertMessage", language).split(QStringLiteral("\n\n"));
        ASSERT_EQ(paragraphs.size(), 2) << rawValue(language).toStdString();
        EXPECT_FALSE(paragraphs[1].contains(QLatin1Char('\n')));
    }
    EXPECT_EQ(text("permission.alertMessage", AppLanguage::en).section(QStringLiteral("\n\n"), 1),
              QStringLiteral("Restart Quillora after granting the permission."));

    // Equal texts, distinct keys.
    const auto textKey = key("tool.text"), shortKey = key("copyMode.commentsOnly.short"),
               fallbackKey = key("canvas.textDefaultFallback");
    // The three values are dereferenced below, so a missing key has to end the test here.
    ASSERT_TRUE(textKey && shortKey && fallbackKey);
    EXPECT_EQ(LocalizationCatalog::entry(*textKey), LocalizationCatalog::entry(*shortKey));
    EXPECT_EQ(LocalizationCatalog::entry(*textKey), LocalizationCatalog::entry(*fallbackKey));
    EXPECT_NE(*textKey, *shortKey);
    EXPECT_NE(*textKey, *fallbackKey);
}

// The key rows are the one source of key names: a text that spells a key in words uses its
// language's name for it, so a tooltip never says "Ctrl+Enter" beside a button saying «Ctrl+Entrée».
TEST(LocalizationCatalog, TextsNameKeysAsTheKeyRowsDo)
{
    // The rows are found by their prefix, dot included, and their number agrees with the two index
    // ranges of the key family, 2 + 9 = 11. The assertion keeps a renamed family from leaving the
    // loops below with nothing to check.
    std::vector<L10nKey> keyRows;
    for (L10nKey k : allKeys())
        if (rawValue(k).startsWith(QStringLiteral("key.")))
            keyRows.push_back(k);
    ASSERT_EQ(keyRows.size(), 11u);
    int localised = 0;
    for (AppLanguage language : AppLanguages::allCases) {
        for (L10nKey keyRow : keyRows) {
            const QString english = LocalizationCatalog::text(keyRow, AppLanguage::en);
            const QString own = LocalizationCatalog::text(keyRow, language);
            // Where a language uses the English name itself, that word is correct in its texts and
            // there is nothing to forbid. English always leaves here.
            if (own == english)
                continue;
            ++localised;
            // The name is escaped to match literally and must stand alone, so "Shift" is found in
            // "Shift+A" but not in "Shifting". Without the Unicode option \w covers ASCII only, so
            // a Cyrillic letter beside the name counts as a boundary.
            const QRegularExpression word(QStringLiteral("(?<!\\w)%1(?!\\w)").arg(QRegularExpression::escape(english)));
            for (L10nKey k : allKeys()) {
                const QString t = LocalizationCatalog::text(k, language);
                EXPECT_FALSE(t.contains(word))
                    << rawValue(k).toStdString() << " in " << rawValue(language).toStdString() << " says "
                    << english.toStdString() << " for " << own.toStdString();
            }
        }
    }
    // Control in German; Shift, Print, Enter, Delete, Space and Backspace in es, fr and de; Escape
    // in French; Space in ru, zh and pt.
    EXPECT_EQ(localised, 23);
}

// English is checked in both directions: the listed keys must contain the name and all others must
// not. For the other languages only the listed keys are looked at.
TEST(LocalizationCatalog, TheProductNameStaysInLatinLetters)
{
    const QSet<QString> named{"system.screenCaptureUsageDescription",
                              "app.menuBarTooltip",
                              "app.editorDefaultTitle",
                              "app.editorWindowTitle",
                              "app.editorWindowDefaultTitle",
                              "import.openPanelTitle",
                              "menu.settings",
                              "menu.quickComment",
                              "menu.quit",
                              "settings.windowTitle",
                              "settings.section.appearance",
                              "settings.showWatermark",
                              "settings.replaceSystemInstructions",
                              "permission.alertMessage",
                              "onboarding.windowTitle",
                              "onboarding.startWorking",
                              "onboarding.step1.subtitle",
                              "onboarding.step1.neededSubtitle",
                              "onboarding.step1.sequoiaTip",
                              "onboarding.step2.title",
                              "onboarding.step2.presetQuilloraTitle",
                              "editor.dropToOpen",
                              "editor.settingsHelp",
                              "permission.waylandMessage",
                              "permission.refusedKde",
                              "scroll.screenSharingRefused",
                              "library.errorFolderTaken",
                              "permission.deniedGnome",
                              "onboarding.step1.titleNoConsent",
                              "captureError.desktopEntryMissing"};
    // A set drops repeated items, so its size also shows that no key is listed twice.
    ASSERT_EQ(named.size(), 30);
    const QString name = QStringLiteral("Quillora");
    for (L10nKey k : allKeys()) {
        const QString raw = rawValue(k);
        EXPECT_EQ(LocalizationCatalog::text(k, AppLanguage::en).contains(name), named.contains(raw))
            << raw.toStdString();
        // This one key needs the name in English only; its translations may do without it.
        if (named.contains(raw) && raw != QStringLiteral("onboarding.startWorking")) {
            for (AppLanguage language : AppLanguages::allCases)
                EXPECT_TRUE(LocalizationCatalog::text(k, language).contains(name))
                    << raw.toStdString() << " " << rawValue(language).toStdString();
        }
    }
}

// A review's settled terms stay settled: a row added later in a language's old wording fails here
// instead of undoing the review on screen.
TEST(LocalizationCatalog, SettledTermsDoNotComeBack)
{
    // A rule is a line of three cells separated by tabs: a language code, a regular expression for
    // the wording that must not return, and the text to write instead.
    const QString table =
        QString::fromUtf8(test::readSourceFile(QStringLiteral("Tests/Core/Localization/fixtures/settled-terms.tsv")));
    ASSERT_FALSE(table.isEmpty());
    int terms = 0;
    for (const QString& line : table.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QStringLiteral("language\t")))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        // Empty cells count, so a stray tab at the end of a line makes four and fails. The
        // assertion ends the whole test, leaving later lines unread.
        ASSERT_EQ(cells.size(), 3) << line.toStdString();
        SCOPED_TRACE(line.toStdString());
        // Stays empty when no language has this code, which the assertion after the loop reports.
        std::optional<AppLanguage> language;
        for (AppLanguage candidate : AppLanguages::allCases)
            if (rawValue(candidate) == cells[0])
                language = candidate;
        ASSERT_TRUE(language.has_value());
        // With Unicode properties, \w and \b recognise Cyrillic and accented letters. Without
        // them, a word boundary in a Russian pattern would not fall at the end of the word.
        const QRegularExpression pattern(cells[1], QRegularExpression::UseUnicodePropertiesOption);
        ASSERT_TRUE(pattern.isValid()) << pattern.errorString().toStdString();
        // A pattern that forbids its own replacement would make the review impossible to apply.
        EXPECT_FALSE(pattern.match(cells[2]).hasMatch());
        ++terms;
        for (L10nKey k : allKeys()) {
            const QString t = LocalizationCatalog::text(k, *language);
            const QRegularExpressionMatch found = pattern.match(t);
            EXPECT_FALSE(found.hasMatch()) << rawValue(k).toStdString() << " says " << found.captured().toStdString()
                                           << ": write " << cells[2].toStdString();
        }
    }
    // A fixture with only comments and a header would pass every check above, so a minimum number
    // of rules is required.
    EXPECT_GE(terms, 20);
}
