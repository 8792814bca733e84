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
