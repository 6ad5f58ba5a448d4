/*
 * Checks how an annotation document lists, labels, comments and reorders its numbered pins. Each
 * test builds the document from a ready-made state, acts through the document's own methods and
 * reads the result back from numberedPins, label or annotations. Pins share one list with the
 * other annotations, so boxes are mixed in to show that they take no number and keep their place.
 * Where a call must do nothing, canUndo and a spy on stateChanged show that neither a step nor a
 * signal came of it.
 */
#include "Models/AnnotationDocument.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace quillora;

namespace {

AnnotationItem pin(const QString& comment = {})
{
    return AnnotationItem(AnnotationKind::NumberedPin{{5, 5}, std::nullopt, comment});
}

AnnotationItem box()
{
    return AnnotationItem(AnnotationKind::Rectangle{{0, 0, 10, 10}, 0});
}

// Spells the pins' order as a string such as "BACD" by looking up each entry's id. An id missing
// from the table adds nothing, so it shows as a shorter string.
QString pinOrder(const AnnotationDocument& document, const QHash<QUuid, QString>& names)
{
    QString order;
    for (const NumberedPinEntry& entry : document.numberedPins())
        order += names.value(entry.id);
    return order;
}

} // namespace

TEST(NumberedPinsTest, NoPinsNoEntries)
{
    AnnotationDocument document(AnnotationDocumentState(std::nullopt, CanvasExpansion::zero(), {box()}, {}));
    EXPECT_TRUE(document.numberedPins().isEmpty());
    EXPECT_FALSE(document.hasNonEmptyComments());
    EXPECT_FALSE(document.effectiveHasComments());
    EXPECT_FALSE(document.label(document.annotations().at(0).id).has_value());
    EXPECT_FALSE(document.label(QUuid::createUuid()).has_value());
}

TEST(NumberedPinsTest, EntriesCountOnlyPins)
{
    const AnnotationItem a = pin("one");
    const AnnotationItem b = pin();
    AnnotationItem c = pin("three");
    c.style.color = NamedColor::green;
    c.kind.as<AnnotationKind::NumberedPin>()->anchorPoint = Point(9, 9);
    NumberingOptions options;
    options.style = NumberingStyle::lowercaseLetters;
    // Starting at 26 crosses from one letter to two: the pins count 26, 27 and 28, written z, aa
    // and ab. The boxes between them use up no number.
    options.startNumber = 26;
    AnnotationDocument document(
        AnnotationDocumentState(std::nullopt, CanvasExpansion::zero(), {a, box(), b, box(), c}, options));
    const QList<NumberedPinEntry> entries = document.numberedPins();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0),
              (NumberedPinEntry{a.id, 0, "z", "one", {5, 5}, std::nullopt, NamedColor::electricQuil, a}));
    EXPECT_EQ(entries.at(1).sequenceIndex, 1);
    EXPECT_EQ(entries.at(1).label, "aa");
    EXPECT_EQ(entries.at(2), (NumberedPinEntry{c.id, 2, "ab", "three", {5, 5}, Point(9, 9), NamedColor::green, c}));
    EXPECT_EQ(document.label(b.id), QString("aa"));

    options.style = NumberingStyle::uppercaseLetters;
    options.startNumber = 5;
    document.setNumberingOptions(options);
    EXPECT_EQ(document.label(a.id), QString("E"));
}

TEST(NumberedPinsTest, CommentsTrimmedForPresenceNotForUndo)
{
    const AnnotationItem blank = pin(" \n\t ");
    AnnotationDocument document(AnnotationDocumentState(std::nullopt, CanvasExpansion::zero(), {blank}, {}));
    EXPECT_FALSE(document.hasNonEmptyComments());
    // The blank comment is not empty for the undo rule: editing it records nothing.
    document.updatePinComment(blank.id, "x");
    EXPECT_FALSE(document.canUndo());
    EXPECT_TRUE(document.hasNonEmptyComments());
    EXPECT_TRUE(document.effectiveHasComments());

    // Switching comments off keeps the stored text; only the effective answer, which also depends
    // on this option, turns false.
    NumberingOptions off;
    off.includeComments = false;
    document.setNumberingOptions(off);
    EXPECT_TRUE(document.hasNonEmptyComments());
    EXPECT_FALSE(document.effectiveHasComments());
}

TEST(NumberedPinsTest, CommentUndoSteps)
{
    const AnnotationItem target = pin();
    const AnnotationItem arrow(AnnotationKind::Arrow{{0, 0}, {9, 9}, std::nullopt});
    AnnotationDocument document(AnnotationDocumentState(std::nullopt, CanvasExpansion::zero(), {arrow, target}, {}));
    QSignalSpy changes(&document, &AnnotationDocument::stateChanged);

    document.updatePinComment(arrow.id, "nope");
    document.updatePinComment(QUuid::createUuid(), "nope");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(document.canUndo());

    document.updatePinComment(target.id, "H"); // first character: one step
    document.updatePinComment(target.id, "He");
    document.updatePinComment(target.id, "Hello");
    EXPECT_EQ(document.annotations().at(1).pinComment(), QString("Hello"));
    document.updatePinComment(target.id, ""); // clearing: one step
    // Only the changes between empty and filled were recorded. The first undo therefore brings
    // back Hello, and the second goes straight to the empty comment without stopping at He or H.
    document.undo();
    EXPECT_EQ(document.annotations().at(1).pinComment(), QString("Hello"));
    document.undo();
    EXPECT_EQ(document.annotations().at(1).pinComment(), QString(""));
    EXPECT_FALSE(document.canUndo());
    const auto* payload = document.annotations().at(1).kind.as<AnnotationKind::NumberedPin>();
    EXPECT_EQ(payload->position, Point(5, 5));
}

TEST(NumberedPinsTest, CanonicallyEquivalentCommentChangesNothing)
{
    // The stored text writes the last letter as e plus a combining accent, the new one as a single
    // character. They count as equal, so the stored spelling stays and no signal is sent.
    const AnnotationItem target = pin(QString::fromUtf8("Cafe\u0301"));
    AnnotationDocument document(AnnotationDocumentState(std::nullopt, CanvasExpansion::zero(), {target}, {}));
    QSignalSpy changes(&document, &AnnotationDocument::stateChanged);
    document.updatePinComment(target.id, QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(document.annotations().at(0).pinComment(), QString::fromUtf8("Cafe\u0301"));
}

TEST(NumberedPinsTest, ReorderTable)
{
    // The target is a gap counted before the pin is taken out, so a forward move lands one place
    // lower: 0 to 2 removes A and inserts it at 1, giving BACD. Targets out of range are clamped,
    // 10 acting like 4 and -5 like 0, but a source out of range does nothing. Gaps 1 and 2 both
    // touch pin 1, so moving it there changes nothing.
    struct Row {
        std::int64_t from;
        std::int64_t to;
        const char* order;
    };
    const Row rows[] = {
        {0, 2, "BACD"}, {3, 0, "DABC"}, {1, 4, "ACDB"}, {1, 10, "ACDB"}, {2, -5, "CABD"}, {0, 3, "BCAD"},
        {3, 2, "ABDC"}, {1, 2, "ABCD"}, {1, 1, "ABCD"}, {4, 0, "ABCD"},  {-1, 0, "ABCD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
        const AnnotationItem a = pin("a"), b = pin("b"), c = pin("c"), d = pin("d");
        const AnnotationItem r1 = box(), r2 = box();
        // Rectangles in between keep their slots.
        AnnotationDocument document(
            AnnotationDocumentState(std::nullopt, CanvasExpansion::zero(), {a, r1, b, c, r2, d}, {}));
        const QHash<QUuid, QString> names{{a.id, "A"}, {b.id, "B"}, {c.id, "C"}, {d.id, "D"}};
        QSignalSpy changes(&document, &AnnotationDocument::stateChanged);
        document.reorderPins(row.from, row.to);
        EXPECT_EQ(pinOrder(document, names), row.order);
        // A call that leaves the order as it was must add no undo step and send no signal; a real
        // move sends exactly one.
        const bool moved = QString(row.order) != "ABCD";
        EXPECT_EQ(document.canUndo(), moved);
        EXPECT_EQ(changes.count(), moved ? 1 : 0);
        EXPECT_EQ(document.annotations().at(1), r1);
        EXPECT_EQ(document.annotations().at(4), r2);
        // Items are moved whole: ids, comments and dates travel together.
        for (const NumberedPinEntry& entry : document.numberedPins())
            EXPECT_EQ(entry.comment, names.value(entry.id).toLower());
    }
}
