#include "generators/places.h"

// DisplayName, Slug, Suffix, SqlKey. Rows 13 to 16 repeat rows 1 to 4 without
// accents or suffix; row 14 keeps the key "Itu" and row 16 the slug "tatui".
const std::array<Place, 22> PlaceTable{{
    {"Ibiúna", "Ibiuna", "-a3", "Ibiúna"}, // 1
    {"Itú", "Itu", "-a3", "Itú"}, // 2
    {"São Roque", "Sao-Roque", "-a3", "São Roque"}, // 3
    {"Tatuí", "Tatui", "-a3", "Tatuí"}, // 4
    {"Porto Feliz", "Porto-Feliz", "", "Porto Feliz"}, // 5
    {"Boituva", "Boituva", "", "Boituva"}, // 6
    {"Porangaba", "Porangaba", "", "Porangaba"}, // 7
    {"Indaiatuba", "Indaiatuba", "", "Indaiatuba"}, // 8
    {"Piedade", "Piedade", "", "Piedade"}, // 9
    {"Sorocaba", "Sorocaba", "", "Sorocaba"}, // 10
    {"Cerquilho", "Cerquilho", "", "Cerquilho"}, // 11
    {"Porta do sol", "Porta-do-sol", "", "Porta do sol"}, // 12
    {"Ibiuna", "Ibiuna", "", "Ibiúna"}, // 13
    {"Itu", "Itu", "", "Itu"}, // 14
    {"Sao Roque", "Sao-Roque", "", "São Roque"}, // 15
    {"Tatui", "tatui", "", "Tatuí"}, // 16
    {"Raposo Tavares", "Raposo-Tavares", "", "Raposo Tavares"}, // 17
    {"Castelo Branco", "Castelo-Branco", "", "Castelo Branco"}, // 18
    {"Elias Fausto", "Elias-Fausto", "", "Elias Fausto"}, // 19
    {"Cotia", "Cotia", "", "Cotia"}, // 20
    {"Caucaia do Alto", "Caucaia-do-alto", "", "Caucaia do Alto"}, // 21
    {"Vargem Grande Paulista", "Vargem-Grande-Paulista", "", "Vargem Grande Paulista"}, // 22
}};

ComposedPage ComposePage(const Place &place, const PageVariant &variant)
{
    // The place's suffix always goes last, after the variant's infix.
    return {std::string(variant.TitlePrefix).append(place.DisplayName).append(variant.TitleSuffix),
            std::string(place.SqlKey),
            std::string(variant.FilePrefix).append(place.Slug).append(variant.FileInfix).append(place.Suffix)};
}

MaybeFailure GeneratePlacePages(const PageOutput &output, int placeCount, std::span<const PageVariant> variants)
{
    Q_ASSERT(placeCount >= 0 && placeCount <= static_cast<int>(PlaceTable.size()));
    for (int row = 0; row < placeCount; ++row) {
        for (const PageVariant &variant : variants) {
            const ComposedPage page = ComposePage(PlaceTable[static_cast<size_t>(row)], variant);
            if (MaybeFailure failure = WritePage(output, page.Title, page.SqlKey, page.BaseName))
                return failure;
        }
    }
    return std::nullopt;
}
