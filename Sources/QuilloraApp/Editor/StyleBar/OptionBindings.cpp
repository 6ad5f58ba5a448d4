/*
 * Carries values between the style bar's controls and the places that hold them: the selected
 * annotation, the document's numbering options, the session's tool defaults and the stored
 * settings. The getters fall back to the tool defaults when the selection has no fitting value,
 * except for the numbering ones, which read the document alone. The setters share a few helpers
 * that work on a copy of the item or options, write the copy back to the document and then save.
 * Calling code must make sure that the session has a document, because the pointer is not checked.
 */
#include "Editor/StyleBar/OptionBindings.h"

#include "Editor/Session/EditorSession.h"
#include "Editor/StyleBar/StyleBarContext.h"
#include "Preferences/AppSettings.h"

#include <cmath>
#include <functional>

namespace quillora::OptionBindings {

namespace {

// Sliders can send many values in one drag, so their setters ask for the debounced save; single
// choices such as a mode or a checkbox save at once.
enum class Save { debounced, atOnce };

void save(EditorSession& session, Save when)
{
    if (when == Save::debounced)
        session.persistCurrentDocumentDebounced(true);
    else
        session.persistCurrentDocument(true);
}

// Style bindings edit the selected item whatever its kind.
void setStyleField(EditorSession& session, const std::function<void(AnnotationStyle&)>& change, Save when)
{
    // The default is changed before the selection is looked at, so the choice still holds for new
    // items when nothing is selected. In that case the document is neither touched nor saved.
    session.toolDefaults().modifyStyle(change);
    std::optional<AnnotationItem> item = session.document()->selectedAnnotation();
    if (!item)
        return;
    // The item is a copy, so the change reaches the document only through updateAnnotation().
    change(item->style);
    session.document()->updateAnnotation(*item, true);
    save(session, when);
}

// Changes the selected item only if it is of the Payload kind; otherwise nothing is written or
// saved. The tool defaults are not touched here, so each caller sets its default first.
template <typename Payload>
void setKindField(EditorSession& session, const std::function<void(Payload&)>& change, Save when)
{
    std::optional<AnnotationItem> item = session.document()->selectedAnnotation();
    // The payload points into the local item, so changing it changes the copy that is written back
    // below. It must not be used after item is gone.
    Payload* payload = item ? item->kind.as<Payload>() : nullptr;
    if (!payload)
        return;
    change(*payload);
    session.document()->updateAnnotation(*item, true);
    save(session, when);
}

// Returns the field of the selected item if its kind is Payload, else the fallback. With a default
// zoom of 3, a selected magnifier at 2 gives 2, while a selected item of another kind, or none,
// gives 3.
template <typename Payload, typename T>
T kindField(const EditorSession& session, T Payload::*field, T fallback)
{
    const std::optional<AnnotationItem> item = session.document()->selectedAnnotation();
    if (item)
        if (const Payload* payload = item->kind.as<Payload>())
            return payload->*field;
    return fallback;
}

// No kind check is needed here, because an item has a style whatever its kind.
template <typename T>
T styleField(const EditorSession& session, T AnnotationStyle::*field)
{
    const std::optional<AnnotationItem> item = session.document()->selectedAnnotation();
    return item ? item->style.*field : session.toolDefaults().style().*field;
}

// Replaces the document's options as a whole, so callers start from the current options and change
// just the fields they mean to.
void setOptions(EditorSession& session, const NumberingOptions& options, bool alsoDefaults, Save when)
{
    session.document()->setNumberingOptions(options);
    if (alsoDefaults)
        session.settings().setDefaultNumberingOptions(options);
    save(session, when);
}

} // namespace

double pinDiameter(const EditorSession& session)
{
    return session.document()->numberingOptions().resolvedDiameter();
}

void setPinDiameter(EditorSession& session, double diameter)
{
    // The value may turn into a preset on the way: 30.3 selects the preset of 30, while 33 is kept
    // as a custom diameter.
    setOptions(session, withDiameter(session.document()->numberingOptions(), diameter), true, Save::debounced);
}

NumberingStyle pinStyle(const EditorSession& session)
{
    return session.document()->numberingOptions().style;
}

void setPinStyle(EditorSession& session, NumberingStyle style)
{
    NumberingOptions options = session.document()->numberingOptions();
    options.style = style;
    setOptions(session, options, true, Save::atOnce);
}

bool includeComments(const EditorSession& session)
{
    return session.document()->numberingOptions().includeComments;
}

void setIncludeComments(EditorSession& session, bool include)
{
    NumberingOptions options = session.document()->numberingOptions();
    options.includeComments = include;
    // The options go to the document directly rather than through setOptions(), so the stored
    // default numbering options stay as they are.
    session.document()->setNumberingOptions(options);
    // Turning comments on also opens the comments sidebar; turning them off leaves the sidebar as
    // it is.
    if (include)
        session.view().setShowCommentsSidebar(true);
    session.persistCurrentDocument(true);
}

RedactMode redactMode(const EditorSession& session)
{
    return kindField(session, &AnnotationKind::Redact::mode, session.toolDefaults().redactMode());
}

void setRedactMode(EditorSession& session, RedactMode mode)
{
    // The default is set here because setKindField() deals with the selected item alone. The
    // spotlight and magnifier setters below follow the same two steps.
    session.toolDefaults().setRedactMode(mode);
    setKindField<AnnotationKind::Redact>(
        session, [mode](AnnotationKind::Redact& r) { r.mode = mode; }, Save::atOnce);
}

double redactStrength(const EditorSession& session)
{
    return styleField(session, &AnnotationStyle::redactStrength);
}

void setRedactStrength(EditorSession& session, double strength)
{
    setStyleField(
        session, [strength](AnnotationStyle& s) { s.redactStrength = strength; }, Save::debounced);
}

bool spotlightIsEllipse(const EditorSession& session)
{
    return kindField(session, &AnnotationKind::Spotlight::isEllipse, session.toolDefaults().spotlightIsEllipse());
}

void setSpotlightIsEllipse(EditorSession& session, bool isEllipse)
{
    session.toolDefaults().setSpotlightIsEllipse(isEllipse);
    setKindField<AnnotationKind::Spotlight>(
        session, [isEllipse](AnnotationKind::Spotlight& s) { s.isEllipse = isEllipse; }, Save::atOnce);
}

double spotlightDim(const EditorSession& session)
{
    return kindField(session, &AnnotationKind::Spotlight::dimOpacity, session.toolDefaults().spotlightDimOpacity());
}

void setSpotlightDim(EditorSession& session, double opacity)
{
    session.toolDefaults().setSpotlightDimOpacity(opacity);
    setKindField<AnnotationKind::Spotlight>(
        session, [opacity](AnnotationKind::Spotlight& s) { s.dimOpacity = opacity; }, Save::debounced);
}

double magnifierZoom(const EditorSession& session)
{
    return kindField(session, &AnnotationKind::Magnifier::zoom, session.toolDefaults().magnifierZoom());
}

void setMagnifierZoom(EditorSession& session, double zoom)
{
    session.toolDefaults().setMagnifierZoom(zoom);
    setKindField<AnnotationKind::Magnifier>(
        session, [zoom](AnnotationKind::Magnifier& m) { m.zoom = zoom; }, Save::atOnce);
}

double lineWidth(const EditorSession& session)
{
    return styleField(session, &AnnotationStyle::lineWidth);
}

void setLineWidth(EditorSession& session, double width)
{
    setStyleField(
        session, [width](AnnotationStyle& s) { s.lineWidth = width; }, Save::debounced);
}

double fontSize(const EditorSession& session)
{
    return styleField(session, &AnnotationStyle::fontSize);
}

void setFontSize(EditorSession& session, double size)
{
    setStyleField(
        session, [size](AnnotationStyle& s) { s.fontSize = size; }, Save::debounced);
}

bool hasBackground(const EditorSession& session)
{
    return styleField(session, &AnnotationStyle::hasBackground);
}

void setHasBackground(EditorSession& session, bool hasBackground)
{
    setStyleField(
        session, [hasBackground](AnnotationStyle& s) { s.hasBackground = hasBackground; }, Save::atOnce);
}

bool filled(const EditorSession& session)
{
    return styleField(session, &AnnotationStyle::filled);
}

void setFilled(EditorSession& session, bool filled)
{
    setStyleField(
        session, [filled](AnnotationStyle& s) { s.filled = filled; }, Save::atOnce);
}

void applySizePreset(EditorSession& session, PinBadgeSize size)
{
    NumberingOptions options = session.document()->numberingOptions();
    options.badgeSize = size;
    // A custom diameter left over from the slider must go, or the options would hold both a preset
    // and a different size.
    options.customBadgeDiameter.reset();
    setOptions(session, options, true, Save::atOnce);
}

bool isCurrentPreset(double effectiveDiameter, PinBadgeSize size)
{
    // The bound is strict: exactly half a point away does not count. withDiameter() uses the same
    // test, so a value it turns into a preset also shows that preset as current.
    return std::abs(effectiveDiameter - diameter(size)) < 0.5;
}

NumberingOptions withDiameter(NumberingOptions options, double value)
{
    // The presets lie at least six points apart, so no value can be near two of them and the order
    // of the loop does not matter. 24.4 becomes the preset of 24, while 24.5 falls through and
    // stays custom.
    for (PinBadgeSize size : PinBadgeSizes::allCases) {
        if (std::abs(value - diameter(size)) < 0.5) {
            options.badgeSize = size;
            options.customBadgeDiameter.reset();
            return options;
        }
    }
    // badgeSize keeps its earlier preset here, so code that reads the options must not take it for
    // the size while a custom diameter is set.
    options.customBadgeDiameter = value;
    return options;
}

void chooseColor(EditorSession& session, const ColorRGBA& colour)
{
    // Both defaults are written whether or not an item is selected: the tool style that this
    // session draws with and the colour in the settings.
    session.toolDefaults().modifyStyle([&colour](AnnotationStyle& style) { style.color = colour; });
    session.settings().setDefaultColor(colour);
    std::optional<AnnotationItem> item = session.document()->selectedAnnotation();
    // With no selection the document is unchanged, so there is nothing to save.
    if (!item)
        return;
    item->style.color = colour;
    session.document()->updateAnnotation(*item, true);
    session.persistCurrentDocument(true);
}

} // namespace quillora::OptionBindings
