/*
 * Ties the names that images and labels have in data to the members they fill, and finds the
 * rectangle a graphic is shown in. RegisterGraphic hands member pointers to the registry, and
 * Text's alignment is an enum, so it relies on the FieldCodec below. That specialisation has to
 * stay above the registration that uses it.
 */
#include "engine/ui/Graphic.h"

#include "engine/data/Registry.h"
#include "engine/render/detail/NamedEnum.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITypes.h"

namespace engine {

template <> struct FieldCodec<TextAnchor> {
    // A TextAnchor value is readable from data only through its row here, so a new enum value
    // needs one too.
    static constexpr std::pair<const char*, TextAnchor> k_names[] = {
        {"upperLeft", TextAnchor::UpperLeft},       {"upperCenter", TextAnchor::UpperCenter},
        {"upperRight", TextAnchor::UpperRight},     {"middleLeft", TextAnchor::MiddleLeft},
        {"middleCenter", TextAnchor::MiddleCenter}, {"middleRight", TextAnchor::MiddleRight},
        {"lowerLeft", TextAnchor::LowerLeft},       {"lowerCenter", TextAnchor::LowerCenter},
        {"lowerRight", TextAnchor::LowerRight}};
    static bool Read(const Json& j, TextAnchor& out, ReadContext& ctx) {
        return detail::ReadNamedEnum(j, out, ctx, k_names);
    }
    // An anchor holds no object reference, so there is nothing to remap.
    static void Remap(TextAnchor&, const RefRemap&) {}
};

void detail::RegisterGraphic() {
    // The color and raycastTarget members come from Graphic but are listed again for each class.
    Register<Image>("Image")
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("cornerRadius", &Image::cornerRadius);
    Register<Text>("Text")
        .Field("text", &Text::text)
        .Field("color", &Text::color)
        .Field("raycastTarget", &Text::raycastTarget)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("wrap", &Text::wrap)
        .Field("shadowOffset", &Text::shadowOffset)
        .Field("bestFit", &Text::bestFit)
        .Field("minFontSize", &Text::minFontSize);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

} // namespace engine
