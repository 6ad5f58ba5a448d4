// Observation, opening, duplicating and deleting captures, the two saves, the toast and the
// tray filter.
#include "SessionFixture.h"

#include "Localization/LocalizationManager.h"

#include <QFile>

namespace quillora::test {
namespace {

using Lifecycle = SessionTest;

// A new session has no capture ID, and both save paths depend on one: with none, they return
// without creating a library entry. The values checked first are the starting point the other
// tests rely on, such as the arrow tool and the visible sidebar.
TEST_F(Lifecycle, StartsBlankAndWritesNothing)
{
    EXPECT_FALSE(session->currentCaptureID());
    EXPECT_EQ(session->currentTitle(), L10n::t(L10nKey::appEditorDefaultTitle));
    EXPECT_FALSE(session->baseImage());
    EXPECT_EQ(session->scaleFactor(), 2);
    EXPECT_EQ(session->activeTool(), AnnotationTool::arrow);
    EXPECT_EQ(session->toolDefaults().style().color, settings->defaultColor());
    EXPECT_EQ(session->document()->state(), AnnotationDocumentState());
    EXPECT_TRUE(session->view().fitToWindow());
    EXPECT_TRUE(session->view().showCommentsSidebar());
    EXPECT_FALSE(session->view().showFooterPreview());
    session->persistCurrentDocument(true);
    session->persistCurrentDocumentDebounced(true);
    // One second is well past the 300 ms save delay, so a debounced save wrongly scheduled for the
    // blank editor would have run before the library is checked.
    scheduler.advance(1s);
    EXPECT_TRUE(library->items().isEmpty());
}

TEST_F(Lifecycle, TheEmptyCanvasNamesTheCommandsWhereTheDesktopBindsThem)
{
    // The preference belongs to a shared manager that outlives this test. English is fixed here
    // because the expected label is a literal, and the last line puts the system language back for
    // the tests that follow.
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    // Where keys of ours work, the shortcuts; where the desktop binds commands, the commands
    // (the keys stored in the settings do nothing there).
    EXPECT_EQ(session->startHint(GlobalHotKeyAction::captureArea),
              settings->shortcutLabel(GlobalHotKeyAction::captureArea));
    EXPECT_EQ(session->startHint(GlobalHotKeyAction::captureArea), QStringLiteral("Shift+Super+6"));
    // A second session over the same library and settings, differing in its last service: a
    // callback that names the command for an action. It returns an empty string for everything but
    // captureArea, and that empty result makes startHint fall back to the shortcut label.
    EditorSession commands(*library, *settings,
                           EditorSessionServices{clipboard, scheduler, dialogs, &strip, [](GlobalHotKeyAction action) {
                                                     return action == GlobalHotKeyAction::captureArea
                                                                ? QStringLiteral("quillora --action area")
                                                                : QString();
                                                 }});
    EXPECT_EQ(commands.startHint(GlobalHotKeyAction::captureArea), QStringLiteral("quillora --action area"));
    EXPECT_EQ(commands.startHint(GlobalHotKeyAction::quickCommentArea),
              settings->shortcutLabel(GlobalHotKeyAction::quickCommentArea))
        << "an action without a command keeps its shortcut";
    LocalizationManager::shared().setPreference(AppLanguagePreference::system());
}

// Setters compare before they signal, so bindings can assign freely without causing redraws or
// loops. An in-place modification has no old value to compare with, so it signals even when the
// callback changed nothing.
TEST_F(Lifecycle, EqualAssignmentsNotifyNobodyAndInPlaceChangesAlwaysDo)
{
    QSignalSpy zoom(&session->view(), &EditorViewState::zoomChanged);
    QSignalSpy panels(&session->view(), &EditorViewState::panelsChanged);
    QSignalSpy style(&session->toolDefaults(), &ToolDefaults::changed);
    QSignalSpy crop(&session->crop(), &CropEdit::changed);
    QSignalSpy image(session.get(), &EditorSession::baseImageChanged);

    session->view().resetZoom();
    session->view().setShowCaptureTray(session->view().showCaptureTray());
    session->toolDefaults().setStyle(session->toolDefaults().style());
    session->crop().setRect(std::nullopt);
    // The four counts are summed because one stray signal from any of these setters is already a
    // failure. The image spy is left out, as no image has been set yet.
    EXPECT_EQ(zoom.count() + panels.count() + style.count() + crop.count(), 0);

    session->crop().setRect(Rect(0, 0, 10, 10));
    session->crop().setRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(crop.count(), 1);
    // The callback is empty on purpose: the style stays equal, yet the count goes from 0 to 1.
    session->toolDefaults().modifyStyle([](AnnotationStyle&) {});
    EXPECT_EQ(style.count(), 1);

    // The image compares by identity: a copy shares its key, equal pixels in a new image do not.
    const QImage first = solidImage(4, 4);
    session->setBaseImage(first);
    session->setBaseImage(QImage(first));
    EXPECT_EQ(image.count(), 1);
    session->setBaseImage(solidImage(4, 4));
    EXPECT_EQ(image.count(), 2);
}

TEST_F(Lifecycle, OpenLoadsTheCaptureAndResetsItsViewState)
{
    // The last argument is the stored scale factor. With 0.5 the session opens at 1, so the 300 x
    // 200 pixel image is not treated as larger in points than in pixels.
    const CaptureItem item =
        addCapture(QStringLiteral("Login page"), stateWith({rectangleAt(Rect(1, 1, 20, 20))}), 300, 200, 0.5);
    QStringList titles;
    session->setOnTitleChanged([&](const QString& title) { titles.append(title); });
    // These four lines move the view state away from its defaults. Without them the checks after
    // opening would pass even if openCapture reset nothing.
    session->setIsCanvasSelected(true);
    session->crop().setRect(Rect(0, 0, 50, 50));
    session->view().setManualZoom(3);
    session->setHasUsedActiveTool(true);

    session->openCapture(item, false);

    EXPECT_EQ(session->currentCaptureID(), item.id);
    EXPECT_EQ(session->currentTitle(), QStringLiteral("Login page"));
    // One entry proves two things: installing the callback does not call it with the current
    // title, and opening reports the new title once.
    EXPECT_EQ(titles, QStringList{QStringLiteral("Login page")});
    ASSERT_TRUE(session->baseImage());
    EXPECT_EQ(session->baseImage()->size(), QSize(300, 200));
    EXPECT_EQ(session->scaleFactor(), 1) << "a stored scale below 1 opens at 1";
    EXPECT_EQ(session->document()->annotations().size(), 1);
    EXPECT_FALSE(session->isCanvasSelected());
    EXPECT_FALSE(session->hasUsedActiveTool());
    EXPECT_FALSE(session->crop().rect());
    EXPECT_TRUE(session->view().fitToWindow());
    EXPECT_EQ(session->view().zoomLevel(), 1);
    EXPECT_FALSE(session->view().showCommentsSidebar()) << "no pins and the arrow tool";
}

// The image and the document are loaded independently, so losing the image file must not cost the
// user the annotations. Code that needs the image size then has to cope with an empty size: the
// crop tool offers no rectangle, the canvas cannot be selected and there is no export size.
TEST_F(Lifecycle, AMissingImageStillOpensTheDocument)
{
    const CaptureItem item =
        addCapture(QStringLiteral("No pixels"), stateWith({pinAt(10, 10, QStringLiteral("kept"))}));
    ASSERT_TRUE(QFile::remove(library->imagePath(item.id)));
    session->openCapture(item, false);
    EXPECT_FALSE(session->baseImage());
    EXPECT_EQ(session->document()->annotations().size(), 1);
    EXPECT_EQ(session->fullImageLogicalSize(), Size());
    session->setActiveTool(AnnotationTool::crop);
    EXPECT_FALSE(session->crop().rect());
    session->selectWholeCanvas();
    EXPECT_FALSE(session->isCanvasSelected());
    EXPECT_FALSE(session->effectiveExportPixelSize());
}

// Opening the capture that is already open still goes through save, then load. The edit was not
// persisted by hand, so finding it in both the new document and the stored one shows that the save
// comes first; in the other order the reload would lose it.
TEST_F(Lifecycle, ReopeningSavesReloadsAndStartsWithEmptyUndo)
{
    const CaptureItem item = openNew(QStringLiteral("A"));
    session->document()->addAnnotation(rectangleAt(Rect(5, 5, 30, 30)), true);
    // Opening replaces the document object, so a pointer from document() must not be kept across
    // openCapture. Afterwards this one is compared but not dereferenced.
    AnnotationDocument* before = session->document();
    ASSERT_TRUE(before->canUndo());

    session->openCapture(item, false);

    EXPECT_NE(session->document(), before);
    EXPECT_EQ(session->document()->annotations().size(), 1);
    EXPECT_FALSE(session->document()->canUndo());
    EXPECT_FALSE(session->document()->selectedAnnotationID());
    EXPECT_EQ(stored(item.id).annotations.size(), 1);
}

TEST_F(Lifecycle, QuickCommentTurnsCommentsOnPicksThePinToolAndShowsTheSidebar)
{
    // Comments start switched off and the sidebar hidden, so that both changes made by a quick
    // comment can be seen. Because the switch goes through the undo history, the user can take it
    // back.
    AnnotationDocumentState noComments;
    noComments.numberingOptions.includeComments = false;
    const CaptureItem item = addCapture(QStringLiteral("Q"), noComments);
    session->view().setShowCommentsSidebar(false);

    session->openCapture(item, true);
    EXPECT_EQ(session->activeTool(), AnnotationTool::numberedPin);
    EXPECT_TRUE(session->document()->numberingOptions().includeComments);
    EXPECT_TRUE(session->document()->canUndo()) << "turning comments on is one undo step";
    EXPECT_TRUE(session->view().showCommentsSidebar());

    // Opened normally afterwards: the pin tool is still active, so the sidebar stays.
    session->openCapture(item, false);
    EXPECT_TRUE(session->view().showCommentsSidebar());
    session->setActiveTool(AnnotationTool::arrow);
    session->openCapture(item, false);
    EXPECT_FALSE(session->view().showCommentsSidebar());
}

// Both captures are opened with the arrow tool active, so the pins alone decide: the sidebar
// appears for the first capture and goes away again for the second, whatever it showed before.
TEST_F(Lifecycle, SidebarFollowsThePinsOfTheOpenedCapture)
{
    const CaptureItem withPin = addCapture(QStringLiteral("P"), stateWith({pinAt(10, 10)}));
    const CaptureItem without = addCapture(QStringLiteral("N"));
    session->openCapture(withPin, false);
    EXPECT_TRUE(session->view().showCommentsSidebar());
    session->openCapture(without, false);
    EXPECT_FALSE(session->view().showCommentsSidebar());
}

TEST_F(Lifecycle, OpenMostRecentOnlyWhenNothingIsOpen)
{
    session->openMostRecentIfNeeded();
    EXPECT_FALSE(session->currentCaptureID()) << "empty library";

    const CaptureItem older = addCapture(QStringLiteral("older"));
    const CaptureItem newer = addCapture(QStringLiteral("newer"));
    session->openMostRecentIfNeeded();
    EXPECT_EQ(session->currentCaptureID(), newer.id);

    // An open capture wins over a newer one. Without that check, calling openMostRecentIfNeeded a
    // second time would pull the user away from the older capture.
    session->openCapture(older, false);
    session->openMostRecentIfNeeded();
    EXPECT_EQ(session->currentCaptureID(), older.id);
}

TEST_F(Lifecycle, DuplicateCopiesTheLatestEditsAndOpensTheCopy)
{
    const CaptureItem item = openNew(QStringLiteral("Original"));
    // The edit is not persisted, and item is a value taken before it was made. The copy can have
    // one annotation only if duplicateCapture writes the open document before it copies the stored
    // one.
    session->document()->addAnnotation(rectangleAt(Rect(1, 2, 30, 40)), false);

    session->duplicateCapture(item);

    ASSERT_EQ(library->items().size(), 2);
    ASSERT_NE(session->currentCaptureID(), item.id);
    EXPECT_EQ(session->currentTitle(),
              L10n::t(L10nKey::libraryCopyTitle, {{QStringLiteral("title"), QStringLiteral("Original")}}));
    EXPECT_EQ(session->document()->annotations().size(), 1);
    EXPECT_EQ(lastToast(), L10n::t(L10nKey::toastCreatedCopy));

    // A capture that is gone duplicates to nothing, silently.
    const int toastsBefore = int(shownToasts.size());
    const QUuid open = *session->currentCaptureID();
    // A fresh UUID matches no library entry, which stands for a capture removed while a menu still
    // held its item. The open capture must stay and no toast may claim a copy.
    CaptureItem gone = item;
    gone.id = QUuid::createUuid();
    session->duplicateCapture(gone);
    EXPECT_EQ(session->currentCaptureID(), open);
    EXPECT_EQ(shownToasts.size(), toastsBefore);
}

// Indexes refer to the library list, newest first. With three captures, index 0 is "Capture 2" and
// index 2 is "Capture 0", so the first row deletes the oldest while the newest is open, and the
// second deletes the newest and lands on "Capture 1".
TEST_F(Lifecycle, DeleteTable)
{
    struct Case {
        const char* name;
        int captures;
        int deleted; // index into the library list
        int opened; // the open one, index into the library list
    };
    const Case cases[] = {
        {"another capture leaves the editor alone", 3, 2, 0},
        {"the open one with others left opens the first", 3, 0, 0},
        {"the open and last one falls back to blank", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once per test, not per row. Running it again gives each row a
        // new library; otherwise the last row would find captures left over from earlier rows and
        // never reach the blank editor.
        SetUp();
        for (int i = 0; i < c.captures; ++i)
            addCapture(QStringLiteral("Capture %1").arg(i));
        // The list is copied before the deletion, so items.at(c.opened) still names the same
        // capture once the library has shifted its entries.
        const QList<CaptureItem> items = library->items();
        session->openCapture(items.at(c.opened), false);
        session->view().setManualZoom(2);
        session->setActiveTool(AnnotationTool::rectangle);
        QStringList titles;
        session->setOnTitleChanged([&](const QString& title) { titles.append(title); });
        const int toastsBefore = int(shownToasts.size());
        const CaptureItem victim = items.at(c.deleted);
        const bool wasOpen = c.deleted == c.opened;

        session->deleteCapture(victim);

        EXPECT_FALSE(entry(victim.id));
        // Opening another capture normally saves the current one first. Deletion has to skip that
        // save, or moving on to the next capture would recreate the file just removed.
        EXPECT_FALSE(QFile::exists(library->stateURL(victim.id))) << "the deleted document is not written again";
        EXPECT_EQ(shownToasts.size(), toastsBefore);
        if (!wasOpen) {
            EXPECT_EQ(session->currentCaptureID(), items.at(c.opened).id);
            EXPECT_TRUE(titles.isEmpty());
        } else if (c.captures > 1) {
            EXPECT_EQ(session->currentCaptureID(), library->items().constFirst().id);
        } else {
            EXPECT_FALSE(session->currentCaptureID());
            EXPECT_FALSE(session->baseImage());
            EXPECT_EQ(session->document()->state(), AnnotationDocumentState());
            EXPECT_EQ(titles, QStringList{L10n::t(L10nKey::appEditorDefaultTitle)});
            // Falling back to blank is not the same as opening a capture: the tool and the manual
            // zoom of 2 are kept, whereas openCapture would have returned the zoom to 1 and fit to
            // window.
            EXPECT_EQ(session->activeTool(), AnnotationTool::rectangle);
            EXPECT_EQ(session->view().zoomLevel(), 2);
        }
    }
}

// "Clear Unpinned" in the settings removed the open capture from the library while the editor
// kept showing it and saving it (into a file nobody would read).
TEST_F(Lifecycle, ACaptureClearedWhileOpenLeavesTheEditorLikeATrayDelete)
{
    const CaptureItem pinned = addCapture(QStringLiteral("Pinned"));
    ASSERT_TRUE(library->togglePin(pinned.id));
    const CaptureItem open = openNew(QStringLiteral("Open"));
    // This leaves an unsaved edit in the capture about to be cleared, which is what could bring
    // its file back when the session switches to the pinned one.
    session->document()->addAnnotation(rectangleAt(Rect(5, 5, 20, 20)), false);
    ASSERT_TRUE(library->clearUnpinnedCaptures());
    EXPECT_EQ(session->currentCaptureID(), pinned.id);
    EXPECT_EQ(session->currentTitle(), QStringLiteral("Pinned"));
    EXPECT_EQ(session->baseImage()->size(), QSize(800, 600));
    // Both routes to a late write are tried: time passing for a debounced save, and the explicit
    // flush used on quitting.
    scheduler.advance(1s);
    session->flushPendingSave();
    EXPECT_FALSE(QFile::exists(library->stateURL(open.id))) << "the cleared document is not written again";

    // Nothing left: the empty editor, which saves and copies nothing.
    ASSERT_TRUE(library->togglePin(pinned.id));
    ASSERT_TRUE(library->clearUnpinnedCaptures());
    EXPECT_FALSE(session->currentCaptureID());
    EXPECT_FALSE(session->baseImage());
    EXPECT_EQ(session->currentTitle(), L10n::t(L10nKey::appEditorDefaultTitle));
    shownToasts.clear();
    session->saveToDisk(false);
    EXPECT_TRUE(shownToasts.isEmpty());
    // The folder may be missing or present but empty. Either way nothing was exported.
    EXPECT_FALSE(QDir(saveFolder).exists() && !QDir(saveFolder).isEmpty());
}

// Each call restarts the 300 ms wait. The last call comes 100 ms before the loop ends, so 199 ms
// more makes 299 and writes nothing, and the next millisecond makes 300 and writes all twenty
// edits at once. The library's itemsChanged signal serves as the write counter.
TEST_F(Lifecycle, TwentyEditsAPointOneSecondApartGiveOneSaveAfterTheLast)
{
    const CaptureItem item = openNew(QStringLiteral("Burst"));
    QSignalSpy writes(library.get(), &CaptureLibraryStore::itemsChanged);
    for (int i = 0; i < 20; ++i) {
        session->document()->addAnnotation(rectangleAt(Rect(i, i, 10, 10)), false);
        session->persistCurrentDocumentDebounced(false);
        scheduler.advance(100ms);
    }
    EXPECT_EQ(writes.count(), 0);
    scheduler.advance(199ms);
    EXPECT_EQ(writes.count(), 0);
    scheduler.advance(1ms);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(stored(item.id).annotations.size(), 20);
    scheduler.advance(5s);
    EXPECT_EQ(writes.count(), 1);
}

TEST_F(Lifecycle, OpeningAnotherCaptureWritesThePendingEditsAtOnceAndNothingLater)
{
    const CaptureItem a = addCapture(QStringLiteral("A"));
    const CaptureItem b = addCapture(QStringLiteral("B"));
    session->openCapture(a, false);
    session->document()->addAnnotation(rectangleAt(Rect(1, 1, 10, 10)), false);
    session->persistCurrentDocumentDebounced(false);
    scheduler.advance(100ms);
    session->openCapture(b, false);
    EXPECT_EQ(stored(a.id).annotations.size(), 1);

    // This edit is deliberately not scheduled, and adding an annotation does not schedule a save
    // by itself. If the timer started for A had survived the switch, it would fire 200 ms later
    // and write this edit into B.
    session->document()->addAnnotation(rectangleAt(Rect(2, 2, 10, 10)), false);
    QSignalSpy writes(library.get(), &CaptureLibraryStore::itemsChanged);
    scheduler.advance(1s);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_TRUE(stored(b.id).annotations.isEmpty());
}

// A flush acts only on a waiting save, and running it also cancels the timer. Otherwise the same
// document would be written again when the delay ran out.
TEST_F(Lifecycle, QuittingFlushesAWaitingSaveOnce)
{
    const CaptureItem item = openNew(QStringLiteral("Quit"));
    QSignalSpy writes(library.get(), &CaptureLibraryStore::itemsChanged);
    session->flushPendingSave();
    EXPECT_EQ(writes.count(), 0) << "nothing waiting, nothing written";

    session->document()->addAnnotation(rectangleAt(Rect(1, 1, 10, 10)), false);
    session->persistCurrentDocumentDebounced(false);
    session->flushPendingSave();
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(stored(item.id).annotations.size(), 1);
    scheduler.advance(1s);
    EXPECT_EQ(writes.count(), 1);
}

TEST_F(Lifecycle, ADebouncedSaveForADeletedLastCaptureWritesNothing)
{
    const CaptureItem item = openNew(QStringLiteral("Only"));
    session->persistCurrentDocumentDebounced(true);
    session->deleteCapture(item);
    // The spy is attached after the deletion, which may change the library itself, so that it
    // counts late writes alone.
    QSignalSpy writes(library.get(), &CaptureLibraryStore::itemsChanged);
    scheduler.advance(1s);
    EXPECT_EQ(writes.count(), 0);
    EXPECT_FALSE(QFile::exists(library->stateURL(item.id)));
}

// Two timers are pending here, the debounced save and the toast's expiry. Both would call into the
// session, so its destructor has to cancel them; runAll returning 0 shows that none was left to
// run.
TEST_F(Lifecycle, ADestroyedSessionLeavesNoTimerBehind)
{
    openNew(QStringLiteral("X"));
    session->persistCurrentDocumentDebounced(true);
    session->showToast(L10nKey::toastCropReset);
    session.reset();
    EXPECT_EQ(scheduler.runAll(), 0);
}

// A toast up when the language changes is worded again in the new one, without restarting its time.
TEST_F(Lifecycle, AToastUpSpeaksTheNewLanguage)
{
    // The toast is passed as a key with its arguments rather than as finished text, which is what
    // allows the file name to be put into the German sentence later.
    session->showToast(Wording(L10nKey::toastSavedFile, {{QStringLiteral("file"), QStringLiteral("Shot.png")}}));
    scheduler.advance(1s);
    QSignalSpy changes(session.get(), &EditorSession::toastMessageChanged);
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::de));
    EXPECT_EQ(session->toastMessage(), L10n::t(L10nKey::toastSavedFile, {{QStringLiteral("file"), "Shot.png"}}));
    EXPECT_EQ(changes.count(), 1);
    LocalizationManager::shared().setPreference(AppLanguagePreference::specific(AppLanguage::en));
    // One second passed before the language changed, so 1000 + 1400 reaches the toast's 2400 ms.
    // Had either change of language restarted the timer, the toast would still be up.
    scheduler.advance(1400ms);
    EXPECT_FALSE(session->toastMessage()) << "the change of language kept the toast up";
}

// A toast lasts 2400 ms from the latest showToast call. The second toast comes after one second,
// so with the first one's timer still running it would vanish 1400 ms later; instead it is there
// at 2399 ms and gone at 2400.
TEST_F(Lifecycle, ToastTimeline)
{
    session->showToast(L10nKey::toastCropReset);
    scheduler.advance(1s);
    session->showToast(L10nKey::toastSaveError);
    EXPECT_EQ(session->toastMessage(), L10n::t(L10nKey::toastSaveError));
    scheduler.advance(2399ms);
    EXPECT_EQ(session->toastMessage(), L10n::t(L10nKey::toastSaveError));
    scheduler.advance(1ms);
    EXPECT_FALSE(session->toastMessage());

    // The same text again restarts the timer without a second notification.
    session->showToast(L10nKey::toastCreatedCopy);
    scheduler.advance(2s);
    QSignalSpy changes(session.get(), &EditorSession::toastMessageChanged);
    session->showToast(L10nKey::toastCreatedCopy);
    EXPECT_EQ(changes.count(), 0);
    // Four seconds after the first call, but two after the repeat, so the text is still up; 400 ms
    // more completes the restarted time.
    scheduler.advance(2s);
    EXPECT_EQ(session->toastMessage(), L10n::t(L10nKey::toastCreatedCopy));
    scheduler.advance(400ms);
    EXPECT_FALSE(session->toastMessage());
}

// Filter and search both have to match. The search is trimmed, ignores case and looks for a
// substring in the title and in the pins' comments: "  Login \n" finds "Settings" through "Please
// relogin here". Blank text counts as no search, and withPins accepts pins without a comment.
TEST_F(Lifecycle, TrayFilterAndSearchTable)
{
    AnnotationDocumentState emptyPins = stateWith({pinAt(5, 5), pinAt(9, 9)});
    AnnotationDocumentState commented = stateWith({pinAt(5, 5, QStringLiteral("Please relogin here"))});
    const CaptureItem plain = addCapture(QStringLiteral("Dashboard"));
    const CaptureItem pins = addCapture(QStringLiteral("Pins only"), emptyPins);
    const CaptureItem comments = addCapture(QStringLiteral("Settings"), commented);
    ASSERT_TRUE(library->togglePin(plain.id));

    struct Case {
        TrayFilter filter;
        QString search;
        QList<QUuid> expected; // in library order: pinned first, then newest
    };
    // The rows hold the captures' generated IDs, so the table has to come after the captures are
    // added. Comparing whole lists checks the order along with the membership.
    const Case cases[] = {
        {TrayFilter::all, {}, {plain.id, comments.id, pins.id}},
        {TrayFilter::pinned, {}, {plain.id}},
        {TrayFilter::withPins, {}, {comments.id, pins.id}},
        {TrayFilter::all, QStringLiteral("  Login \n"), {comments.id}},
        {TrayFilter::all, QStringLiteral("   "), {plain.id, comments.id, pins.id}},
        {TrayFilter::all, QStringLiteral("DASH"), {plain.id}},
        {TrayFilter::pinned, QStringLiteral("login"), {}},
        {TrayFilter::withPins, QStringLiteral("pins"), {pins.id}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.filter).toStdString() + " / '" + c.search.toStdString() + "'");
        session->setTrayFilter(c.filter);
        session->setTraySearchText(c.search);
        QList<QUuid> ids;
        for (const CaptureItem& item : session->filteredTrayItems())
            ids.append(item.id);
        EXPECT_EQ(ids, c.expected);
    }
}

TEST_F(Lifecycle, TheTrayListNotifies)
{
    QSignalSpy tray(session.get(), &EditorSession::filteredTrayItemsChanged);
    const CaptureItem item = addCapture(QStringLiteral("New"));
    session->setTraySearchText(QStringLiteral("new"));
    session->setTrayFilter(TrayFilter::pinned);
    ASSERT_TRUE(library->togglePin(item.id));
    // Four things change the list: adding, searching, filtering and pinning. The check is for at
    // least four because a single change may signal more than once.
    EXPECT_GE(tray.count(), 4);
    EXPECT_EQ(session->filteredTrayItems().size(), 1);
}

// The raw values must survive a round trip, and the name of the localization key is built on them.
// Parsing is case-sensitive, so "Pinned" gives no filter instead of being taken for pinned.
TEST(TrayFilterNames, RawValuesAndKeys)
{
    for (const TrayFilter filter : TrayFilters::allCases)
        EXPECT_EQ(fromRawValue<TrayFilter>(rawValue(filter)), filter);
    EXPECT_EQ(rawValue(TrayFilter::withPins), QStringLiteral("withPins"));
    EXPECT_EQ(rawValue(l10nKey(TrayFilter::withPins)), QStringLiteral("tray.filter.withPins"));
    EXPECT_FALSE(fromRawValue<TrayFilter>(QStringLiteral("Pinned")));
}

// A failed document write used to be silent, and reopening reloaded the old file.
TEST_F(Lifecycle, AFailedWriteToastsOnceAndKeepsTheEditsForTheNextWrite)
{
    const CaptureItem item = openNew(QStringLiteral("Fragile"));
    const QString documentPath = library->stateURL(item.id);
    ASSERT_TRUE(QFile::remove(documentPath));
    ASSERT_TRUE(QDir().mkdir(documentPath)) << "a folder in the document's place makes every write fail";

    session->document()->addAnnotation(rectangleAt(Rect(3, 3, 10, 10)), false);
    // Each pass waits out the full 300 ms, so three separate writes are tried and fail. The user
    // is told about the first; repeating it for each edit would keep the error on screen while
    // they work.
    for (int i = 0; i < 3; ++i) {
        session->persistCurrentDocumentDebounced(false);
        scheduler.advance(300ms);
    }
    EXPECT_EQ(shownToasts.count(L10n::t(L10nKey::toastSaveError)), 1);

    // Reopening shows the unsaved edits, not the file.
    session->openCapture(item, false);
    EXPECT_EQ(session->document()->annotations().size(), 1);
    EXPECT_EQ(shownToasts.count(L10n::t(L10nKey::toastSaveError)), 1);

    ASSERT_TRUE(QDir().rmdir(documentPath));
    // A write that succeeds stores the edit kept so far and ends the run of failures, so the next
    // failure may raise a toast again.
    session->persistCurrentDocument(false);
    EXPECT_EQ(stored(item.id).annotations.size(), 1);

    // Once writes work again, a new failure is reported again.
    scheduler.advance(3s);
    ASSERT_TRUE(QFile::remove(documentPath));
    ASSERT_TRUE(QDir().mkdir(documentPath));
    session->persistCurrentDocument(false);
    EXPECT_EQ(shownToasts.count(L10n::t(L10nKey::toastSaveError)), 2);
}

} // namespace
} // namespace quillora::test
