#include "generators/keywordpages.h"

// Title, SQL key, base name; one family of versions per block. The rows are
// literal on purpose: several break their family's pattern ("indústrial",
// "Vendo sua Chácaras", the lower-case initials, rows 245 to 248 plural first),
// and each must stay exactly as published.
const std::array<KeywordRow, 380> KeywordPages{{
    {"Chácara", "Chácara", "chacara_a1"}, // 1
    {"Chacara", "Chácara", "chacara"}, // 2
    {"Chácaras", "Chácara", "chacaras_a1"}, // 3
    {"Chacaras", "Chácara", "chacaras"}, // 4

    {"Chácara venda", "Chácara", "chacara-venda_a1"}, // 5
    {"Chacara venda", "Chácara", "chacara-venda"}, // 6
    {"Chácaras venda", "Chácara", "chacaras-venda_a1"}, // 7
    {"Chacaras venda", "Chácara", "chacaras-venda"}, // 8

    {"Venda de Chácara", "Chácara", "venda-de-chacara_a1"}, // 9
    {"Venda de Chacara", "Chácara", "venda-de-chacara"}, // 10
    {"Venda de Chácaras", "Chácara", "venda-de-chacaras_a1"}, // 11
    {"Venda de Chacaras", "Chácara", "venda-de-chacaras"}, // 12

    {"Venda de Chácara no interior", "Chácara", "venda-de-chacara-no-interior_a1"}, // 13
    {"Venda de Chacara no interior", "Chácara", "venda-de-chacara-no-interior"}, // 14
    {"Venda de Chácaras no interior", "Chácara", "venda-de-chacaras-no-interior_a1"}, // 15
    {"Venda de Chacaras no interior", "Chácara", "venda-de-chacaras-no-interior"}, // 16

    {"Vendo sua Chácara", "Chácara", "vendo-sua-chacara_a1"}, // 17
    {"Vendo sua Chacara", "Chácara", "vendo-sua-chacara"}, // 18
    {"Vendo sua Chácaras", "Chácara", "vendo-sua-chacaras_a1"}, // 19
    {"Vendo sua Chacaras", "Chácara", "vendo-sua-chacaras"}, // 20

    {"Vendo sua Chácara no interior", "Chácara", "vendo-sua-chacara-no-interior_a1"}, // 21
    {"Vendo sua Chacara no interior", "Chácara", "vendo-sua-chacara-no-interior"}, // 22
    {"Vendo sua Chácaras no interior", "Chácara", "vendo-sua-chacaras-no-interior_a1"}, // 23
    {"Vendo sua Chacaras no interior", "Chácara", "vendo-sua-chacaras-no-interior"}, // 24

    {"Chácara no interior", "Chácara", "chacara-no-interior_a1"}, // 25
    {"Chacara no interior", "Chácara", "chacara-no-interior"}, // 26
    {"Chácaras no interior", "Chácara", "chacaras-no-interior_a1"}, // 27
    {"Chacaras no interior", "Chácara", "chacaras-no-interior"}, // 28

    {"Chácara no interior de SP", "Chácara", "chacara-no-interior-de-sp_a1"}, // 29
    {"Chacara no interior de SP", "Chácara", "chacara-no-interior-de-sp"}, // 30
    {"Chácaras no interior de SP", "Chácara", "chacaras-no-interior-de-sp_a1"}, // 31
    {"Chacaras no interior de SP", "Chácara", "chacaras-no-interior-de-sp"}, // 32

    {"Chácara interior", "Chácara", "chacara-interior_a1"}, // 33
    {"Chacara interior", "Chácara", "chacara-interior"}, // 34
    {"Chácaras interior", "Chácara", "chacaras-interior_a1"}, // 35
    {"Chacaras interior", "Chácara", "chacaras-interior"}, // 36

    {"Chácara venda interior", "Chácara", "chacara-venda-interior_a1"}, // 37
    {"Chacara venda interior", "Chácara", "chacara-venda-interior"}, // 38
    {"Chácaras venda interior", "Chácara", "chacaras-venda-interior_a1"}, // 39
    {"Chacaras venda interior", "Chácara", "chacaras-venda-interior"}, // 40

    {"Chácara interior de SP", "Chácara", "chacara-interior-de-sp_a1"}, // 41
    {"Chacara interior de SP", "Chácara", "chacara-interior-de-sp"}, // 42
    {"Chácaras interior de SP", "Chácara", "chacaras-interior-de-sp_a1"}, // 43
    {"Chacaras interior de SP", "Chácara", "chacaras-interior-de-sp"}, // 44

    {"Chácara interior SP", "Chácara", "chacara-interior-sp_a1"}, // 45
    {"Chacara interior SP", "Chácara", "chacara-interior-sp"}, // 46
    {"Chácaras interior SP", "Chácara", "chacaras-interior-sp_a1"}, // 47
    {"Chacaras interior SP", "Chácara", "chacaras-interior-sp"}, // 48

    {"Chácara a venda no interior SP", "Chácara", "chacara-a-venda-no-interior-sp_a1"}, // 49
    {"Chacara a venda no interior SP", "Chácara", "chacara-a-venda-no-interior-sp"}, // 50
    {"Chácaras a venda no interior SP", "Chácara", "chacaras-a-venda-no-interior-sp_a1"}, // 51
    {"Chacaras a venda no interior SP", "Chácara", "chacaras-a-venda-no-interior-sp"}, // 52

    {"Chácara no interior de SP a venda", "Chácara", "chacara-no-interior-de-sp-a-venda_a1"}, // 53
    {"Chacara no interior de SP a venda", "Chácara", "chacara-no-interior-de-sp-a-venda"}, // 54
    {"Chácaras no interior de SP a venda", "Chácara", "chacaras-no-interior-de-sp-a-venda_a1"}, // 55
    {"Chacaras no interior de SP a venda", "Chácara", "chacaras-no-interior-de-sp-a-venda"}, // 56

    {"Chácara Condominio", "Condomínio", "chacara-condominio_a3"}, // 57
    {"Chácara Condomínio", "Condomínio", "chacara-condominio_a2"}, // 58
    {"Chacara Condomínio", "Condomínio", "chacara-condominio_a1"}, // 59
    {"Chacara Condominio", "Condomínio", "chacara-condominio"}, // 60
    {"Chácaras Condominio", "Condomínio", "chacaras-condominio_a3"}, // 61
    {"Chácaras Condomínio", "Condomínio", "chacaras-condominio_a2"}, // 62
    {"Chacaras Condomínio", "Condomínio", "chacaras-condominio_a1"}, // 63
    {"Chacaras Condominio", "Condomínio", "chacaras-condominio"}, // 64

    {"Chácara em Condominio", "Condomínio", "chacara-em-condominio_a3"}, // 65
    {"Chácara em Condomínio", "Condomínio", "chacara-em-condominio_a2"}, // 66
    {"Chacara em Condomínio", "Condomínio", "chacara-em-condominio_a1"}, // 67
    {"Chacara em Condominio", "Condomínio", "chacara-em-condominio"}, // 68
    {"Chácaras em Condominio", "Condomínio", "chacaras-em-condominio_a3"}, // 69
    {"Chácaras em Condomínio", "Condomínio", "chacaras-em-condominio_a2"}, // 70
    {"Chacaras em Condomínio", "Condomínio", "chacaras-em-condominio_a1"}, // 71
    {"Chacaras em Condominio", "Condomínio", "chacaras-em-condominio"}, // 72

    {"Chácara em Condominio a venda", "Condomínio", "chacara-em-condominio-a-venda-a3"}, // 73
    {"Chácara em Condomínio a venda", "Condomínio", "chacara-em-condominio-a-venda-a2"}, // 74
    {"Chacara em Condomínio a venda", "Condomínio", "chacara-em-condominio-a-venda-a1"}, // 75
    {"Chacara em Condominio a venda", "Condomínio", "chacara-em-condominio-a-venda"}, // 76
    {"Chácaras em Condominio a venda", "Condomínio", "chacaras-em-condominio-a-venda-a3"}, // 77
    {"Chácaras em Condomínio a venda", "Condomínio", "chacaras-em-condominio-a-venda-a2"}, // 78
    {"Chacaras em Condomínio a venda", "Condomínio", "chacaras-em-condominio-a-venda-a1"}, // 79
    {"Chacaras em Condominio a venda", "Condomínio", "chacaras-em-condominio-a-venda"}, // 80

    {"Chácara a venda em Condominio", "Condomínio", "chacara-a-venda-em-condominio-a3"}, // 81
    {"Chácara a venda em Condomínio", "Condomínio", "chacara-a-venda-em-condominio-a2"}, // 82
    {"Chacara a venda em Condomínio", "Condomínio", "chacara-a-venda-em-condominio-a1"}, // 83
    {"Chacara a venda em Condominio", "Condomínio", "chacara-a-venda-em-condominio"}, // 84
    {"Chácaras a venda em Condominio", "Condomínio", "chacaras-a-venda-em-condominio-a3"}, // 85
    {"Chácaras a venda em Condomínio", "Condomínio", "chacaras-a-venda-em-condominio-a2"}, // 86
    {"Chacaras a venda em Condomínio", "Condomínio", "chacaras-a-venda-em-condominio-a1"}, // 87
    {"Chacaras a venda em Condominio", "Condomínio", "chacaras-a-venda-em-condominio"}, // 88

    {"Chácara Condominio Fechado", "Condomínio", "chacara-condominio-fechado_a3"}, // 89
    {"Chácara Condomínio Fechado", "Condomínio", "chacara-condominio-fechado_a2"}, // 90
    {"Chacara Condomínio Fechado", "Condomínio", "chacara-condominio-fechado_a1"}, // 91
    {"Chacara Condominio Fechado", "Condomínio", "chacara-condominio-fechado"}, // 92
    {"Chácaras Condominio Fechado", "Condomínio", "chacaras-condominio-fechado_a3"}, // 93
    {"Chácaras Condomínio Fechado", "Condomínio", "chacaras-condominio-fechado_a2"}, // 94
    {"Chacaras Condomínio Fechado", "Condomínio", "chacaras-condominio-fechado_a1"}, // 95
    {"Chacaras Condominio Fechado", "Condomínio", "chacaras-condominio-fechado"}, // 96

    {"Chácara em Condominio Fechado", "Condomínio", "chacara-em-condominio-fechado_a3"}, // 97
    {"Chácara em Condomínio Fechado", "Condomínio", "chacara-em-condominio-fechado_a2"}, // 98
    {"Chacara em Condomínio Fechado", "Condomínio", "chacara-em-condominio-fechado_a1"}, // 99
    {"Chacara em Condominio Fechado", "Condomínio", "chacara-em-condominio-fechado"}, // 100
    {"Chácaras em Condominio Fechado", "Condomínio", "chacaras-em-condominio-fechado_a3"}, // 101
    {"Chácaras em Condomínio Fechado", "Condomínio", "chacaras-em-condominio-fechado_a2"}, // 102
    {"Chacaras em Condomínio Fechado", "Condomínio", "chacaras-em-condominio-fechado_a1"}, // 103
    {"Chacaras em Condominio Fechado", "Condomínio", "chacaras-em-condominio-fechado"}, // 104

    {"Chácara em Condominio Fechado a venda", "Condomínio", "chacara-em-condominio-fechado-a-venda-a3"}, // 105
    {"Chácara em Condomínio Fechado a venda", "Condomínio", "chacara-em-condominio-fechado-a-venda-a2"}, // 106
    {"Chacara em Condomínio Fechado a venda", "Condomínio", "chacara-em-condominio-fechado-a-venda-a1"}, // 107
    {"Chacara em Condominio Fechado a venda", "Condomínio", "chacara-em-condominio-fechado-a-venda"}, // 108
    {"Chácaras em Condominio Fechado a venda", "Condomínio", "chacaras-em-condominio-fechado-a-venda-a3"}, // 109
    {"Chácaras em Condomínio Fechado a venda", "Condomínio", "chacaras-em-condominio-fechado-a-venda-a2"}, // 110
    {"Chacaras em Condomínio Fechado a venda", "Condomínio", "chacaras-em-condominio-fechado-a-venda-a1"}, // 111
    {"Chacaras em Condominio Fechado a venda", "Condomínio", "chacaras-em-condominio-fechado-a-venda"}, // 112

    {"Chácara a venda em Condominio Fechado", "Condomínio", "chacara-a-venda-em-condominio-fechado-a3"}, // 113
    {"Chácara a venda em Condomínio Fechado", "Condomínio", "chacara-a-venda-em-condominio-fechado-a2"}, // 114
    {"Chacara a venda em Condomínio Fechado", "Condomínio", "chacara-a-venda-em-condominio-fechado-a1"}, // 115
    {"Chacara a venda em Condominio Fechado", "Condomínio", "chacara-a-venda-em-condominio-fechado"}, // 116
    {"Chácaras a venda em Condominio Fechado", "Condomínio", "chacaras-a-venda-em-condominio-fechado-a3"}, // 117
    {"Chácaras a venda em Condomínio Fechado", "Condomínio", "chacaras-a-venda-em-condominio-fechado-a2"}, // 118
    {"Chacaras a venda em Condomínio Fechado", "Condomínio", "chacaras-a-venda-em-condominio-fechado-a1"}, // 119
    {"Chacaras a venda em Condominio Fechado", "Condomínio", "chacaras-a-venda-em-condominio-fechado"}, // 120

    {"Sítio", "Sítio", "sitio_a1"}, // 121
    {"Sitio", "Sítio", "sitio"}, // 122
    {"Sítios", "Sítio", "sitios_a1"}, // 123
    {"Sitios", "Sítio", "sitios"}, // 124

    {"Sítio venda", "Sítio", "sitio-venda_a1"}, // 125
    {"Sitio venda", "Sítio", "sitio-venda"}, // 126
    {"Sítios venda", "Sítio", "sitios-venda_a1"}, // 127
    {"Sitios venda", "Sítio", "sitios-venda"}, // 128

    {"Sítio à venda", "Sítio", "sitio-a-venda-a2"}, // 129
    {"Sítio a venda", "Sítio", "sitio-a-venda-a1"}, // 130
    {"Sitio a venda", "Sítio", "sitio-a-venda"}, // 131
    {"Sítios à venda", "Sítio", "sitios-a-venda-a2"}, // 132
    {"Sítios a venda", "Sítio", "sitios-a-venda-a1"}, // 133
    {"Sitios a venda", "Sítio", "sitios-a-venda"}, // 134

    {"Sítio no interior", "Sítio", "sitio-no-interior_a1"}, // 135
    {"sitio no interior", "Sítio", "sitio-no-interior"}, // 136
    {"Sítios no interior", "Sítio", "sitios-no-interior_a1"}, // 137
    {"sitios no interior", "Sítio", "sitios-no-interior"}, // 138

    {"Sítio no interior de SP", "Sítio", "sitio-no-interior-de-sp_a1"}, // 139
    {"sitio no interior de SP", "Sítio", "sitio-no-interior-de-sp"}, // 140
    {"Sítios no interior de SP", "Sítio", "sitios-no-interior-de-sp_a1"}, // 141
    {"sitios no interior de SP", "Sítio", "sitios-no-interior-de-sp"}, // 142

    {"Sítio interior", "Sítio", "sitio-interior_a1"}, // 143
    {"sitio interior", "Sítio", "sitio-interior"}, // 144
    {"Sítios interior", "Sítio", "sitios-interior_a1"}, // 145
    {"sitios interior", "Sítio", "sitios-interior"}, // 146

    {"Sítio venda interior", "Sítio", "sitio-venda-interior_a1"}, // 147
    {"sitio venda interior", "Sítio", "sitio-venda-interior"}, // 148
    {"Sítios venda interior", "Sítio", "sitios-venda-interior_a1"}, // 149
    {"sitios venda interior", "Sítio", "sitios-venda-interior"}, // 150

    {"Sítio interior de SP", "Sítio", "sitio-interior-de-sp_a1"}, // 151
    {"sitio interior de SP", "Sítio", "sitio-interior-de-sp"}, // 152
    {"Sítios interior de SP", "Sítio", "sitios-interior-de-sp_a1"}, // 153
    {"sitios interior de SP", "Sítio", "sitios-interior-de-sp"}, // 154

    {"Sítio interior SP", "Sítio", "sitio-interior-sp_a1"}, // 155
    {"sitio interior SP", "Sítio", "sitio-interior-sp"}, // 156
    {"Sítios interior SP", "Sítio", "sitios-interior-sp_a1"}, // 157
    {"sitios interior SP", "Sítio", "sitios-interior-sp"}, // 158

    {"Sítio a venda no interior SP", "Sítio", "sitio-a-venda-no-interior-sp_a1"}, // 159
    {"sitio a venda no interior SP", "Sítio", "sitio-a-venda-no-interior-sp"}, // 160
    {"Sítios a venda no interior SP", "Sítio", "sitios-a-venda-no-interior-sp_a1"}, // 161
    {"sitios a venda no interior SP", "Sítio", "sitios-a-venda-no-interior-sp"}, // 162

    {"Sítio no interior de SP a venda", "Sítio", "sitio-no-interior-de-sp-a-venda_a1"}, // 163
    {"sitio no interior de SP a venda", "Sítio", "sitio-no-interior-de-sp-a-venda"}, // 164
    {"Sítios no interior de SP a venda", "Sítio", "sitios-no-interior-de-sp-a-venda_a1"}, // 165
    {"sitios no interior de SP a venda", "Sítio", "sitios-no-interior-de-sp-a-venda"}, // 166

    {"sítio Condominio", "Condomínio", "sitio-condominio_a3"}, // 167
    {"sítio Condomínio", "Condomínio", "sitio-condominio_a2"}, // 168
    {"sitio Condomínio", "Condomínio", "sitio-condominio_a1"}, // 169
    {"sitio Condominio", "Condomínio", "sitio-condominio"}, // 170
    {"sítios Condominio", "Condomínio", "sitios-condominio_a3"}, // 171
    {"sítios Condomínio", "Condomínio", "sitios-condominio_a2"}, // 172
    {"sitios Condomínio", "Condomínio", "sitios-condominio_a1"}, // 173
    {"sitios Condominio", "Condomínio", "sitios-condominio"}, // 174

    {"sítio em Condominio", "Condomínio", "sitio-em-condominio_a3"}, // 175
    {"sítio em Condomínio", "Condomínio", "sitio-em-condominio_a2"}, // 176
    {"sitio em Condomínio", "Condomínio", "sitio-em-condominio_a1"}, // 177
    {"sitio em Condominio", "Condomínio", "sitio-em-condominio"}, // 178
    {"sítios em Condominio", "Condomínio", "sitios-em-condominio_a3"}, // 179
    {"sítios em Condomínio", "Condomínio", "sitios-em-condominio_a2"}, // 180
    {"sitios em Condomínio", "Condomínio", "sitios-em-condominio_a1"}, // 181
    {"sitios em Condominio", "Condomínio", "sitios-em-condominio"}, // 182

    {"sítio em Condominio a venda", "Condomínio", "sitio-em-condominio-a-venda-a3"}, // 183
    {"sítio em Condomínio a venda", "Condomínio", "sitio-em-condominio-a-venda-a2"}, // 184
    {"sitio em Condomínio a venda", "Condomínio", "sitio-em-condominio-a-venda-a1"}, // 185
    {"sitio em Condominio a venda", "Condomínio", "sitio-em-condominio-a-venda"}, // 186
    {"sítios em Condominio a venda", "Condomínio", "sitios-em-condominio-a-venda-a3"}, // 187
    {"sítios em Condomínio a venda", "Condomínio", "sitios-em-condominio-a-venda-a2"}, // 188
    {"sitios em Condomínio a venda", "Condomínio", "sitios-em-condominio-a-venda-a1"}, // 189
    {"sitios em Condominio a venda", "Condomínio", "sitios-em-condominio-a-venda"}, // 190

    {"sítio a venda em Condominio", "Condomínio", "sitio-a-venda-em-condominio-a3"}, // 191
    {"sítio a venda em Condomínio", "Condomínio", "sitio-a-venda-em-condominio-a2"}, // 192
    {"sitio a venda em Condomínio", "Condomínio", "sitio-a-venda-em-condominio-a1"}, // 193
    {"sitio a venda em Condominio", "Condomínio", "sitio-a-venda-em-condominio"}, // 194
    {"sítios a venda em Condominio", "Condomínio", "sitios-a-venda-em-condominio-a3"}, // 195
    {"sítios a venda em Condomínio", "Condomínio", "sitios-a-venda-em-condominio-a2"}, // 196
    {"sitios a venda em Condomínio", "Condomínio", "sitios-a-venda-em-condominio-a1"}, // 197
    {"sitios a venda em Condominio", "Condomínio", "sitios-a-venda-em-condominio"}, // 198

    {"sítio Condominio Fechado", "Condomínio", "sitio-condominio-fechado_a3"}, // 199
    {"sítio Condomínio Fechado", "Condomínio", "sitio-condominio-fechado_a2"}, // 200
    {"sitio Condomínio Fechado", "Condomínio", "sitio-condominio-fechado_a1"}, // 201
    {"sitio Condominio Fechado", "Condomínio", "sitio-condominio-fechado"}, // 202
    {"sítios Condominio Fechado", "Condomínio", "sitios-condominio-fechado_a3"}, // 203
    {"sítios Condomínio Fechado", "Condomínio", "sitios-condominio-fechado_a2"}, // 204
    {"sitios Condomínio Fechado", "Condomínio", "sitios-condominio-fechado_a1"}, // 205
    {"sitios Condominio Fechado", "Condomínio", "sitios-condominio-fechado"}, // 206

    {"sítio em Condominio Fechado", "Condomínio", "sitio-em-condominio-fechado_a3"}, // 207
    {"sítio em Condomínio Fechado", "Condomínio", "sitio-em-condominio-fechado_a2"}, // 208
    {"sitio em Condomínio Fechado", "Condomínio", "sitio-em-condominio-fechado_a1"}, // 209
    {"sitio em Condominio Fechado", "Condomínio", "sitio-em-condominio-fechado"}, // 210
    {"sítios em Condominio Fechado", "Condomínio", "sitios-em-condominio-fechado_a3"}, // 211
    {"sítios em Condomínio Fechado", "Condomínio", "sitios-em-condominio-fechado_a2"}, // 212
    {"sitios em Condomínio Fechado", "Condomínio", "sitios-em-condominio-fechado_a1"}, // 213
    {"sitios em Condominio Fechado", "Condomínio", "sitios-em-condominio-fechado"}, // 214

    {"sítio em Condominio Fechado a venda", "Condomínio", "sitio-em-condominio-fechado-a-venda-a3"}, // 215
    {"sítio em Condomínio Fechado a venda", "Condomínio", "sitio-em-condominio-fechado-a-venda-a2"}, // 216
    {"sitio em Condomínio Fechado a venda", "Condomínio", "sitio-em-condominio-fechado-a-venda-a1"}, // 217
    {"sitio em Condominio Fechado a venda", "Condomínio", "sitio-em-condominio-fechado-a-venda"}, // 218
    {"sítios em Condominio Fechado a venda", "Condomínio", "sitios-em-condominio-fechado-a-venda-a3"}, // 219
    {"sítios em Condomínio Fechado a venda", "Condomínio", "sitios-em-condominio-fechado-a-venda-a2"}, // 220
    {"sitios em Condomínio Fechado a venda", "Condomínio", "sitios-em-condominio-fechado-a-venda-a1"}, // 221
    {"sitios em Condominio Fechado a venda", "Condomínio", "sitios-em-condominio-fechado-a-venda"}, // 222

    {"sítio a venda em Condominio Fechado", "Condomínio", "sitio-a-venda-em-condominio-fechado-a3"}, // 223
    {"sítio a venda em Condomínio Fechado", "Condomínio", "sitio-a-venda-em-condominio-fechado-a2"}, // 224
    {"sitio a venda em Condomínio Fechado", "Condomínio", "sitio-a-venda-em-condominio-fechado-a1"}, // 225
    {"sitio a venda em Condominio Fechado", "Condomínio", "sitio-a-venda-em-condominio-fechado"}, // 226
    {"sítios a venda em Condominio Fechado", "Condomínio", "sitios-a-venda-em-condominio-fechado-a3"}, // 227
    {"sítios a venda em Condomínio Fechado", "Condomínio", "sitios-a-venda-em-condominio-fechado-a2"}, // 228
    {"sitios a venda em Condomínio Fechado", "Condomínio", "sitios-a-venda-em-condominio-fechado-a1"}, // 229
    {"sitios a venda em Condominio Fechado", "Condomínio", "sitios-a-venda-em-condominio-fechado"}, // 230

    {"Casa venda", "Casa", "casa-venda"}, // 231
    {"Casas venda", "Casa", "casas-venda"}, // 232
    {"Casa a venda", "Casa", "casa-a-venda"}, // 233
    {"Casas a venda", "Casa", "casas-a-venda"}, // 234
    {"Casa à venda", "Casa", "casa-a-venda-a1"}, // 235
    {"Casas à venda", "Casa", "casas-a-venda-a1"}, // 236

    {"Casa em Condomínio", "Condomínio", "casa-em-condominio_a1"}, // 237
    {"Casa em Condominio", "Condomínio", "casa-em-condominio"}, // 238
    {"Casas em Condomínio", "Condomínio", "casas-em-condominio_a1"}, // 239
    {"Casas em Condominio", "Condomínio", "casas-em-condominio"}, // 240

    {"Casa em Condomínio a venda", "Condomínio", "casa-em-condominio-a-venda-a1"}, // 241
    {"Casa em Condominio a venda", "Condomínio", "casa-em-condominio-a-venda"}, // 242
    {"Casas em Condomínio a venda", "Condomínio", "casas-em-condominio-a-venda-a1"}, // 243
    {"Casas em Condominio a venda", "Condomínio", "casas-em-condominio-a-venda"}, // 244

    {"Casas de lazer", "lazer", "casas-de-lazer"}, // 245
    {"Casa de lazer", "lazer", "casa-de-lazer"}, // 246

    {"Casas de lazer a venda", "lazer", "casas-de-lazer-a-venda"}, // 247
    {"Casa de lazer a venda", "lazer", "casa-de-lazer-a-venda"}, // 248

    {"imóvel", "imóvel", "imovel_a1"}, // 249
    {"imovel", "imóvel", "imovel"}, // 250
    {"imóveis", "imóvel", "imoveis_a1"}, // 251
    {"imoveis", "imóvel", "imoveis"}, // 252

    {"imóvel a venda", "imóvel", "imovel-a-venda-a1"}, // 253
    {"imovel a venda", "imóvel", "imovel-a-venda"}, // 254
    {"imóveis a venda", "imóvel", "imoveis-a-venda-a1"}, // 255
    {"imoveis a venda", "imóvel", "imoveis-a-venda"}, // 256

    {"imóvel Condominio", "Condomínio", "imovel-condominio_a3"}, // 257
    {"imóvel Condomínio", "Condomínio", "imovel-condominio_a2"}, // 258
    {"imovel Condomínio", "Condomínio", "imovel-condominio_a1"}, // 259
    {"imovel Condominio", "Condomínio", "imovel-condominio"}, // 260
    {"imóveis Condominio", "Condomínio", "imoveis-condominio_a3"}, // 261
    {"imóveis Condomínio", "Condomínio", "imoveis-condominio_a2"}, // 262
    {"imoveis Condomínio", "Condomínio", "imoveis-condominio_a1"}, // 263
    {"imoveis Condominio", "Condomínio", "imoveis-condominio"}, // 264

    {"imóvel em Condominio", "Condomínio", "imovel-em-condominio_a3"}, // 265
    {"imóvel em Condomínio", "Condomínio", "imovel-em-condominio_a2"}, // 266
    {"imovel em Condomínio", "Condomínio", "imovel-em-condominio_a1"}, // 267
    {"imovel em Condominio", "Condomínio", "imovel-em-condominio"}, // 268
    {"imóveis em Condominio", "Condomínio", "imoveis-em-condominio_a3"}, // 269
    {"imóveis em Condomínio", "Condomínio", "imoveis-em-condominio_a2"}, // 270
    {"imoveis em Condomínio", "Condomínio", "imoveis-em-condominio_a1"}, // 271
    {"imoveis em Condominio", "Condomínio", "imoveis-em-condominio"}, // 272

    {"imóvel em Condominio a venda", "Condomínio", "imovel-em-condominio-a-venda-a3"}, // 273
    {"imóvel em Condomínio a venda", "Condomínio", "imovel-em-condominio-a-venda-a2"}, // 274
    {"imovel em Condomínio a venda", "Condomínio", "imovel-em-condominio-a-venda-a1"}, // 275
    {"imovel em Condominio a venda", "Condomínio", "imovel-em-condominio-a-venda"}, // 276
    {"imóveis em Condominio a venda", "Condomínio", "imoveis-em-condominio-a-venda-a3"}, // 277
    {"imóveis em Condomínio a venda", "Condomínio", "imoveis-em-condominio-a-venda-a2"}, // 278
    {"imoveis em Condomínio a venda", "Condomínio", "imoveis-em-condominio-a-venda-a1"}, // 279
    {"imoveis em Condominio a venda", "Condomínio", "imoveis-em-condominio-a-venda"}, // 280

    {"imóvel a venda em Condominio", "Condomínio", "imovel-a-venda-em-condominio-a3"}, // 281
    {"imóvel a venda em Condomínio", "Condomínio", "imovel-a-venda-em-condominio-a2"}, // 282
    {"imovel a venda em Condomínio", "Condomínio", "imovel-a-venda-em-condominio-a1"}, // 283
    {"imovel a venda em Condominio", "Condomínio", "imovel-a-venda-em-condominio"}, // 284
    {"imóveis a venda em Condominio", "Condomínio", "imoveis-a-venda-em-condominio-a3"}, // 285
    {"imóveis a venda em Condomínio", "Condomínio", "imoveis-a-venda-em-condominio-a2"}, // 286
    {"imoveis a venda em Condomínio", "Condomínio", "imoveis-a-venda-em-condominio-a1"}, // 287
    {"imoveis a venda em Condominio", "Condomínio", "imoveis-a-venda-em-condominio"}, // 288

    {"imóvel Condominio Fechado", "Condomínio", "imovel-condominio-fechado_a3"}, // 289
    {"imóvel Condomínio Fechado", "Condomínio", "imovel-condominio-fechado_a2"}, // 290
    {"imovel Condomínio Fechado", "Condomínio", "imovel-condominio-fechado_a1"}, // 291
    {"imovel Condominio Fechado", "Condomínio", "imovel-condominio-fechado"}, // 292
    {"imóveis Condominio Fechado", "Condomínio", "imoveis-condominio-fechado_a3"}, // 293
    {"imóveis Condomínio Fechado", "Condomínio", "imoveis-condominio-fechado_a2"}, // 294
    {"imoveis Condomínio Fechado", "Condomínio", "imoveis-condominio-fechado_a1"}, // 295
    {"imoveis Condominio Fechado", "Condomínio", "imoveis-condominio-fechado"}, // 296

    {"imóvel em Condominio Fechado", "Condomínio", "imovel-em-condominio-fechado_a3"}, // 297
    {"imóvel em Condomínio Fechado", "Condomínio", "imovel-em-condominio-fechado_a2"}, // 298
    {"imovel em Condomínio Fechado", "Condomínio", "imovel-em-condominio-fechado_a1"}, // 299
    {"imovel em Condominio Fechado", "Condomínio", "imovel-em-condominio-fechado"}, // 300
    {"imóveis em Condominio Fechado", "Condomínio", "imoveis-em-condominio-fechado_a3"}, // 301
    {"imóveis em Condomínio Fechado", "Condomínio", "imoveis-em-condominio-fechado_a2"}, // 302
    {"imoveis em Condomínio Fechado", "Condomínio", "imoveis-em-condominio-fechado_a1"}, // 303
    {"imoveis em Condominio Fechado", "Condomínio", "imoveis-em-condominio-fechado"}, // 304

    {"imóvel em Condominio Fechado a venda", "Condomínio", "imovel-em-condominio-fechado-a-venda-a3"}, // 305
    {"imóvel em Condomínio Fechado a venda", "Condomínio", "imovel-em-condominio-fechado-a-venda-a2"}, // 306
    {"imovel em Condomínio Fechado a venda", "Condomínio", "imovel-em-condominio-fechado-a-venda-a1"}, // 307
    {"imovel em Condominio Fechado a venda", "Condomínio", "imovel-em-condominio-fechado-a-venda"}, // 308
    {"imóveis em Condominio Fechado a venda", "Condomínio", "imoveis-em-condominio-fechado-a-venda-a3"}, // 309
    {"imóveis em Condomínio Fechado a venda", "Condomínio", "imoveis-em-condominio-fechado-a-venda-a2"}, // 310
    {"imoveis em Condomínio Fechado a venda", "Condomínio", "imoveis-em-condominio-fechado-a-venda-a1"}, // 311
    {"imoveis em Condominio Fechado a venda", "Condomínio", "imoveis-em-condominio-fechado-a-venda"}, // 312

    {"imóvel a venda em Condominio Fechado", "Condomínio", "imovel-a-venda-em-condominio-fechado-a3"}, // 313
    {"imóvel a venda em Condomínio Fechado", "Condomínio", "imovel-a-venda-em-condominio-fechado-a2"}, // 314
    {"imovel a venda em Condomínio Fechado", "Condomínio", "imovel-a-venda-em-condominio-fechado-a1"}, // 315
    {"imovel a venda em Condominio Fechado", "Condomínio", "imovel-a-venda-em-condominio-fechado"}, // 316
    {"imóveis a venda em Condominio Fechado", "Condomínio", "imoveis-a-venda-em-condominio-fechado-a3"}, // 317
    {"imóveis a venda em Condomínio Fechado", "Condomínio", "imoveis-a-venda-em-condominio-fechado-a2"}, // 318
    {"imoveis a venda em Condomínio Fechado", "Condomínio", "imoveis-a-venda-em-condominio-fechado-a1"}, // 319
    {"imoveis a venda em Condominio Fechado", "Condomínio", "imoveis-a-venda-em-condominio-fechado"}, // 320

    {"Imóveis de lazer", "lazer", "imoveis-de-lazer-a1"}, // 321
    {"Imoveis de lazer", "lazer", "imoveis-de-lazer"}, // 322
    {"Imovel de lazer", "lazer", "imovel-de-lazer"}, // 323

    {"Imóveis de lazer a venda", "lazer", "imoveis-de-lazer-a-venda-a1"}, // 324
    {"Imoveis de lazer a venda", "lazer", "imoveis-de-lazer-a-venda"}, // 325
    {"Imovel de lazer a venda", "lazer", "imovel-de-lazer-a-venda"}, // 326

    {"Imóveis rurais", "rural", "imoveis-rurais-a1"}, // 327
    {"Imoveis rurais", "rural", "imoveis-rurais"}, // 328
    {"Imovel rural", "rural", "imovel-rural"}, // 329

    {"Imóveis rurais a venda", "rural", "imoveis-rurais-a-venda-a1"}, // 330
    {"Imoveis rurais a venda", "rural", "imoveis-rurais-a-venda"}, // 331
    {"Imovel rural a venda", "rural", "imovel-rural-a-venda"}, // 332

    {"imóvel no interior", "imóvel", "imovel-no-interior_a1"}, // 333
    {"imovel no interior", "imóvel", "imovel-no-interior"}, // 334
    {"imóveis no interior", "imóvel", "imoveis-no-interior_a1"}, // 335
    {"imoveis no interior", "imóvel", "imoveis-no-interior"}, // 336

    {"imóvel no interior de SP", "imóvel", "imovel-no-interior-de-sp_a1"}, // 337
    {"imovel no interior de SP", "imóvel", "imovel-no-interior-de-sp"}, // 338
    {"imóveis no interior de SP", "imóvel", "imoveis-no-interior-de-sp_a1"}, // 339
    {"imoveis no interior de SP", "imóvel", "imoveis-no-interior-de-sp"}, // 340

    {"imóvel interior", "imóvel", "imovel-interior_a1"}, // 341
    {"imovel interior", "imóvel", "imovel-interior"}, // 342
    {"imóveis interior", "imóvel", "imoveis-interior_a1"}, // 343
    {"imoveis interior", "imóvel", "imoveis-interior"}, // 344

    {"imóvel venda interior", "imóvel", "imovel-venda-interior_a1"}, // 345
    {"imovel venda interior", "imóvel", "imovel-venda-interior"}, // 346
    {"imóveis venda interior", "imóvel", "imoveis-venda-interior_a1"}, // 347
    {"imoveis venda interior", "imóvel", "imoveis-venda-interior"}, // 348

    {"imóvel interior de SP", "imóvel", "imovel-interior-de-sp_a1"}, // 349
    {"imovel interior de SP", "imóvel", "imovel-interior-de-sp"}, // 350
    {"imóveis interior de SP", "imóvel", "imoveis-interior-de-sp_a1"}, // 351
    {"imoveis interior de SP", "imóvel", "imoveis-interior-de-sp"}, // 352

    {"imóvel interior SP", "imóvel", "imovel-interior-sp_a1"}, // 353
    {"imovel interior SP", "imóvel", "imovel-interior-sp"}, // 354
    {"imóveis interior SP", "imóvel", "imoveis-interior-sp_a1"}, // 355
    {"imoveis interior SP", "imóvel", "imoveis-interior-sp"}, // 356

    {"imóvel a venda no interior SP", "imóvel", "imovel-a-venda-no-interior-sp_a1"}, // 357
    {"imovel a venda no interior SP", "imóvel", "imovel-a-venda-no-interior-sp"}, // 358
    {"imóveis a venda no interior SP", "imóvel", "imoveis-a-venda-no-interior-sp_a1"}, // 359
    {"imoveis a venda no interior SP", "imóvel", "imoveis-a-venda-no-interior-sp"}, // 360

    {"imóvel no interior de SP a venda", "imóvel", "imovel-no-interior-de-sp-a-venda_a1"}, // 361
    {"imovel no interior de SP a venda", "imóvel", "imovel-no-interior-de-sp-a-venda"}, // 362
    {"imóveis no interior de SP a venda", "imóvel", "imoveis-no-interior-de-sp-a-venda_a1"}, // 363
    {"imoveis no interior de SP a venda", "imóvel", "imoveis-no-interior-de-sp-a-venda"}, // 364

    {"área indústrial", "área", "area-industrial_a2"}, // 365
    {"área industrial", "área", "area-industrial_a1"}, // 366
    {"area indústrial", "área", "area-industrial_a0"}, // 367
    {"area industrial", "área", "area-industrial"}, // 368

    {"áreas indústriais", "área", "areas-industriais_a2"}, // 369
    {"áreas industriais", "área", "areas-industriais_a1"}, // 370
    {"areas indústriais", "área", "areas-industriais_a0"}, // 371
    {"areas industriais", "área", "areas-industriais"}, // 372

    {"área indústrial a venda", "área", "area-industrial-a-venda_a2"}, // 373
    {"área industrial a venda", "área", "area-industrial-a-venda_a1"}, // 374
    {"area indústrial a venda", "área", "area-industrial-a-venda_a0"}, // 375
    {"area industrial a venda", "área", "area-industrial-a-venda"}, // 376

    {"áreas indústriais a venda", "área", "areas-industriais-a-venda_a2"}, // 377
    {"áreas industriais a venda", "área", "areas-industriais-a-venda_a1"}, // 378
    {"areas indústriais a venda", "área", "areas-industriais-a-venda_a0"}, // 379
    {"areas industriais a venda", "área", "areas-industriais-a-venda"}, // 380
}};
