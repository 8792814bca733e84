#include "generators/townpages.h"

// FilePrefix, FileInfix, TitlePrefix, TitleSuffix. Row 40 keeps the accent of
// row 39 ("Imóveis "), and the casa de campo rows pair an "-a1" file and a plain
// file under one title: both are how the site's pages were published.
const std::array<PageVariant, 52> TownsVariants{{
    {"chacara-a-venda-em-", "-a1", "Chácara a venda em ", ""}, // 1
    {"chacara-a-venda-em-", "-a2", "Chácara à venda em ", ""}, // 2
    {"chacara-a-venda-em-", "", "Chacara a venda em ", ""}, // 3
    {"chacaras-a-venda-em-", "-a1", "Chácaras a venda em ", ""}, // 4
    {"chacaras-a-venda-em-", "-a2", "Chácaras à venda em ", ""}, // 5
    {"chacaras-a-venda-em-", "", "Chacaras a venda em ", ""}, // 6
    {"chacara-em-", "-a-venda-a1", "Chácara em ", " a venda"}, // 7
    {"chacara-em-", "-a-venda-a2", "Chácara em ", " à venda"}, // 8
    {"chacara-em-", "-a-venda", "Chacara em ", " a venda"}, // 9
    {"chacaras-em-", "-a-venda-a1", "Chácaras em ", " a venda"}, // 10
    {"chacaras-em-", "-a-venda-a2", "Chácaras em ", " à venda"}, // 11
    {"chacaras-em-", "-a-venda", "Chacaras em ", " a venda"}, // 12
    {"chacara-", "-a1", "Chácara ", ""}, // 13
    {"chacara-", "", "Chacara ", ""}, // 14
    {"chacaras-", "-a1", "Chácaras ", ""}, // 15
    {"chacaras-", "", "Chacaras ", ""}, // 16
    {"sitio-a-venda-em-", "-a1", "Sítio a venda em ", ""}, // 17
    {"sitio-a-venda-em-", "", "Sitio a venda em ", ""}, // 18
    {"sitios-a-venda-em-", "-a1", "Sítios a venda em ", ""}, // 19
    {"sitios-a-venda-em-", "", "Sitios a venda em ", ""}, // 20
    {"sitio-em-", "-a-venda-a1", "Sítio em ", " a venda"}, // 21
    {"sitio-em-", "-a-venda", "Sitio em ", " a venda"}, // 22
    {"sitios-em-", "-a-venda-a1", "Sítios em ", " a venda"}, // 23
    {"sitios-em-", "-a-venda", "Sitios em ", " a venda"}, // 24
    {"sitio-", "-a1", "Sítio ", ""}, // 25
    {"sitio-", "", "Sitio ", ""}, // 26
    {"sitios-", "-a1", "Sítios ", ""}, // 27
    {"sitios-", "", "Sitios ", ""}, // 28
    {"imovel-a-venda-em-", "-a1", "Imóvel a venda em ", ""}, // 29
    {"imovel-a-venda-em-", "", "Imovel a venda em ", ""}, // 30
    {"imoveis-a-venda-em-", "-a1", "Imóveis a venda em ", ""}, // 31
    {"imoveis-a-venda-em-", "", "Imoveis a venda em ", ""}, // 32
    {"imovel-em-", "-a-venda-a1", "Imóvel em ", " a venda"}, // 33
    {"imovel-em-", "-a-venda", "Imovel em ", " a venda"}, // 34
    {"imoveis-em-", "-a-venda-a1", "Imóveis em ", " a venda"}, // 35
    {"imoveis-em-", "-a-venda", "Imoveis em ", " a venda"}, // 36
    {"imovel-", "-a1", "Imóvel ", ""}, // 37
    {"imovel-", "", "Imovel ", ""}, // 38
    {"imoveis-", "-a1", "Imóveis ", ""}, // 39
    {"imoveis-", "", "Imóveis ", ""}, // 40
    {"casa-de-campo-a-venda-em-", "-a1", "Casa de Campo a venda em ", ""}, // 41
    {"casa-de-campo-a-venda-em-", "", "Casa de Campo a venda em ", ""}, // 42
    {"casas-de-campo-a-venda-em-", "-a1", "Casas de Campo a venda em ", ""}, // 43
    {"casas-de-campo-a-venda-em-", "", "Casas de Campo a venda em ", ""}, // 44
    {"casa-de-campo-em-", "-a-venda-a1", "Casa de Campo em ", " a venda"}, // 45
    {"casa-de-campo-em-", "-a-venda", "Casa de Campo em ", " a venda"}, // 46
    {"casas-de-campo-em-", "-a-venda-a1", "Casas de Campo em ", " a venda"}, // 47
    {"casas-de-campo-em-", "-a-venda", "Casas de Campo em ", " a venda"}, // 48
    {"casa-de-campo-", "-a1", "Casa de Campo ", ""}, // 49
    {"casa-de-campo-", "", "Casa de Campo ", ""}, // 50
    {"casas-de-campo-", "-a1", "Casas de Campo ", ""}, // 51
    {"casas-de-campo-", "", "Casas de Campo ", ""}, // 52
}};
