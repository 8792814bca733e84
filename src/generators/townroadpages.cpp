#include "generators/townroadpages.h"

// FilePrefix, FileInfix, TitlePrefix, TitleSuffix. Rows 8 and 11 share the title
// of rows 7 and 10, row 40 keeps the accent of row 39, and the imobiliária
// titles begin in lower case: all as the site's pages were published.
const std::array<PageVariant, 64> TownRoadVariants{{
    {"chacara-a-venda-", "-a1", "Chácara a venda ", ""}, // 1
    {"chacara-a-venda-", "-a2", "Chácara à venda ", ""}, // 2
    {"chacara-a-venda-", "", "Chacara a venda ", ""}, // 3
    {"chacaras-a-venda-", "-a1", "Chácaras a venda ", ""}, // 4
    {"chacaras-a-venda-", "-a2", "Chácaras à venda ", ""}, // 5
    {"chacaras-a-venda-", "", "Chacaras a venda ", ""}, // 6
    {"chacara-", "-venda-a1", "Chácara ", " venda"}, // 7
    {"chacara-", "-venda-a2", "Chácara ", " venda"}, // 8
    {"chacara-", "-venda", "Chacara ", " venda"}, // 9
    {"chacaras-", "-venda-a1", "Chácaras ", " venda"}, // 10
    {"chacaras-", "-venda-a2", "Chácaras ", " venda"}, // 11
    {"chacaras-", "-venda", "Chacaras ", " venda"}, // 12
    {"chacara-na-", "-a1", "Chácara na ", ""}, // 13
    {"chacara-na-", "", "Chacara na ", ""}, // 14
    {"chacaras-na-", "-a1", "Chácaras na ", ""}, // 15
    {"chacaras-na-", "", "Chacaras na ", ""}, // 16
    {"sitio-a-venda-", "-a1", "Sítio a venda ", ""}, // 17
    {"sitio-a-venda-", "", "Sitio a venda ", ""}, // 18
    {"sitios-a-venda-", "-a1", "Sítios a venda ", ""}, // 19
    {"sitios-a-venda-", "", "Sitios a venda ", ""}, // 20
    {"sitio-", "-venda-a1", "Sítio ", " venda"}, // 21
    {"sitio-", "-venda", "Sitio ", " venda"}, // 22
    {"sitios-", "-venda-a1", "Sítios ", " venda"}, // 23
    {"sitios-", "-venda", "Sitios ", " venda"}, // 24
    {"sitio-na-", "-a1", "Sítio na ", ""}, // 25
    {"sitio-na-", "", "Sitio na ", ""}, // 26
    {"sitios-na-", "-a1", "Sítios na ", ""}, // 27
    {"sitios-na-", "", "Sitios na ", ""}, // 28
    {"imovel-a-venda-", "-a1", "Imóvel a venda ", ""}, // 29
    {"imovel-a-venda-", "", "Imovel a venda ", ""}, // 30
    {"imoveis-a-venda-", "-a1", "Imóveis a venda ", ""}, // 31
    {"imoveis-a-venda-", "", "Imoveis a venda ", ""}, // 32
    {"imovel-", "-venda-a1", "Imóvel ", " venda"}, // 33
    {"imovel-", "-venda", "Imovel ", " venda"}, // 34
    {"imoveis-", "-venda-a1", "Imóveis ", " venda"}, // 35
    {"imoveis-", "-venda", "Imoveis ", " venda"}, // 36
    {"imovel-na-", "-a1", "Imóvel na ", ""}, // 37
    {"imovel-na-", "", "Imovel na ", ""}, // 38
    {"imoveis-na-", "-a1", "Imóveis na ", ""}, // 39
    {"imoveis-na-", "", "Imóveis na ", ""}, // 40
    {"casa-de-campo-a-venda-", "-a1", "Casa de Campo a venda ", ""}, // 41
    {"casa-de-campo-a-venda-", "", "Casa de Campo a venda ", ""}, // 42
    {"casas-de-campo-a-venda-", "-a1", "Casas de Campo a venda ", ""}, // 43
    {"casas-de-campo-a-venda-", "", "Casas de Campo a venda ", ""}, // 44
    {"casa-de-campo-", "-a-venda-a1", "Casa de Campo ", " a venda"}, // 45
    {"casa-de-campo-", "-a-venda", "Casa de Campo ", " a venda"}, // 46
    {"casas-de-campo-", "-a-venda-a1", "Casas de Campo ", " a venda"}, // 47
    {"casas-de-campo-", "-a-venda", "Casas de Campo ", " a venda"}, // 48
    {"casa-de-campo-na-", "-a1", "Casa de Campo na ", ""}, // 49
    {"casa-de-campo-na-", "", "Casa de Campo na ", ""}, // 50
    {"casas-de-campo-na-", "-a1", "Casas de Campo na ", ""}, // 51
    {"casas-de-campo-na-", "", "Casas de Campo na ", ""}, // 52
    {"imobiliaria-em-", "-a1", "imobiliária em ", ""}, // 53
    {"imobiliaria-em-", "", "imobiliaria em ", ""}, // 54
    {"imobiliaria-na-", "-a1", "imobiliária na ", ""}, // 55
    {"imobiliaria-na-", "", "imobiliaria na ", ""}, // 56
    {"imobiliaria-", "-a1", "imobiliária ", ""}, // 57
    {"imobiliaria-", "", "imobiliaria ", ""}, // 58
    {"imobiliarias-em-", "-a1", "imobiliárias em ", ""}, // 59
    {"imobiliarias-em-", "", "imobiliarias em ", ""}, // 60
    {"imobiliarias-na-", "-a1", "imobiliárias na ", ""}, // 61
    {"imobiliarias-na-", "", "imobiliarias na ", ""}, // 62
    {"imobiliarias-", "-a1", "imobiliárias ", ""}, // 63
    {"imobiliarias-", "", "imobiliarias ", ""}, // 64
}};
