<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>BatchDialog</name>
    <message>
        <source>Batch %1</source>
        <translation>Lote %1</translation>
    </message>
    <message>
        <source>All places</source>
        <translation>Todos os lugares</translation>
    </message>
    <message>
        <source>The first places of the place table, nearest the site's own town first</source>
        <translation>Os primeiros lugares da tabela de lugares, começando pelos mais próximos da cidade do site</translation>
    </message>
    <message>
        <source>&amp;Places:</source>
        <translation>&amp;Lugares:</translation>
    </message>
    <message>
        <source>Pages go to:</source>
        <translation>Pasta das páginas:</translation>
    </message>
    <message>
        <source>Credit link:</source>
        <translation>Link de créditos:</translation>
    </message>
    <message>
        <source>&amp;Remove pages this batch no longer makes</source>
        <translation>&amp;Remover as páginas que este lote não gera mais</translation>
    </message>
    <message>
        <source>Only pages this batch wrote before and nobody has edited since; you see the list and confirm before any is removed</source>
        <translation>Só as páginas que este lote gravou antes e que ninguém editou desde então; você vê a lista e confirma antes de qualquer remoção</translation>
    </message>
    <message>
        <source>Pre&amp;view (Dry Run)</source>
        <translation>&amp;Simular (prévia)</translation>
    </message>
    <message>
        <source>Shows which pages would be new, changed, unchanged or removed; writes nothing</source>
        <translation>Mostra quais páginas seriam novas, alteradas, sem alteração ou removidas; não grava nada</translation>
    </message>
    <message>
        <source>&amp;Write</source>
        <translation>&amp;Gravar</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>run 'landing-pages --help' for the list of commands</source>
        <translation>execute 'landing-pages --help' para ver a lista de comandos</translation>
    </message>
    <message>
        <source>did you mean "%1"? Run 'landing-pages --help' for the list of commands</source>
        <translation>você quis dizer "%1"? Execute 'landing-pages --help' para ver a lista de comandos</translation>
    </message>
    <message>
        <source>config takes at most KEY and VALUE</source>
        <translation>config aceita no máximo CHAVE e VALOR</translation>
    </message>
    <message>
        <source>command line</source>
        <translation>linha de comando</translation>
    </message>
    <message>
        <source>data takes 'export DIR'</source>
        <translation>data espera 'export PASTA'</translation>
    </message>
    <message>
        <source>-C needs a folder name, not an empty one</source>
        <translation>-C precisa do nome de uma pasta, não de um nome vazio</translation>
    </message>
    <message>
        <source>no such folder: %1</source>
        <translation>pasta inexistente: %1</translation>
    </message>
    <message>
        <source>not a folder: %1</source>
        <translation>não é uma pasta: %1</translation>
    </message>
    <message>
        <source>cannot read settings file "%1": %2</source>
        <translation>não foi possível ler o arquivo de configurações "%1": %2</translation>
    </message>
    <message>
        <source>--%1 is not valid UTF-8</source>
        <translation>--%1 não é UTF-8 válido</translation>
    </message>
    <message>
        <source>command line --%1</source>
        <translation>linha de comando --%1</translation>
    </message>
    <message>
        <source>Write nothing; print "new", "changed" or "unchanged", a tab and the page's name.</source>
        <translation>Não grava nada; mostra "new", "changed" ou "unchanged", uma tabulação e o nome da página.</translation>
    </message>
    <message>
        <source>Write and remove nothing; print "new", "changed" or "unchanged", a tab and the name, for each page (with --prune, "remove" for each page it would remove).</source>
        <translation>Não grava nem remove nada; mostra "new", "changed" ou "unchanged", uma tabulação e o nome, para cada página (com --prune, "remove" para cada página que removeria).</translation>
    </message>
    <message>
        <source>Write and remove nothing; print "new", "changed" or "unchanged", a tab and the name, for each sitemap file ("remove" for an old part it would remove).</source>
        <translation>Não grava nem remove nada; mostra "new", "changed" ou "unchanged", uma tabulação e o nome, para cada arquivo do sitemap ("remove" para uma parte antiga que removeria).</translation>
    </message>
    <message>
        <source>After writing, remove the pages this batch wrote into the folder before and no longer makes, unless edited since.</source>
        <translation>Depois de gravar, remove as páginas que este lote gravou antes na pasta e não gera mais, a não ser que tenham sido editadas desde então.</translation>
    </message>
    <message>
        <source>Options for every command, before or after it:
</source>
        <translation>Opções aceitas por todos os comandos, antes ou depois do nome do comando:
</translation>
    </message>
    <message>
        <source>Usage: landing-pages %1 %2

%3
</source>
        <translation>Uso: landing-pages %1 %2

%3
</translation>
    </message>
    <message>
        <source>landing-pages: </source>
        <translation>landing-pages: </translation>
    </message>
    <message>
        <source>landing-pages: warning: </source>
        <translation>landing-pages: aviso: </translation>
    </message>
    <message>
        <source>the work is done, but the list of files could not be written to standard output: %1</source>
        <translation>o trabalho foi feito, mas não foi possível gravar a lista de arquivos na saída padrão: %1</translation>
    </message>
    <message>
        <source>write one landing page, BASENAME.php</source>
        <translation>grava uma página de destino, NOME.php</translation>
    </message>
    <message>
        <source>Writes one landing page, BASENAME.php, and prints its name.</source>
        <translation>Grava uma página de destino, NOME.php, e mostra o nome dela.</translation>
    </message>
    <message>
        <source>TITLE	the search phrase ($chave)</source>
        <translation>TÍTULO	a frase de busca ($chave)</translation>
    </message>
    <message>
        <source>SQLKEY	the database key ($chave_sql)</source>
        <translation>CHAVE_SQL	a chave do banco de dados ($chave_sql)</translation>
    </message>
    <message>
        <source>BASENAME	the file name without ".php"</source>
        <translation>NOME	o nome do arquivo sem ".php"</translation>
    </message>
    <message>
        <source>Write an empty sitemap when none of the page folders can be read.</source>
        <translation>Grava um sitemap vazio quando nenhuma das pastas de páginas pode ser lida.</translation>
    </message>
    <message>
        <source>write the built-in site data as files to edit</source>
        <translation>grava os dados embutidos do site como arquivos para editar</translation>
    </message>
    <message>
        <source>DIR	the folder to write the files into</source>
        <translation>PASTA	a pasta onde gravar os arquivos</translation>
    </message>
    <message>
        <source>show the settings, or change one</source>
        <translation>mostra as configurações, ou altera uma</translation>
    </message>
    <message>
        <source>With no KEY, prints every setting, one a line: NAME=VALUE (SOURCE).
With KEY, prints its value. With KEY and VALUE, checks VALUE as every command does, then
writes it into the settings file (--config FILE, or the default one), keeping every other
line; the file and its folder are created when missing.</source>
        <translation>Sem CHAVE, mostra todas as configurações, uma por linha: NOME=VALOR (ORIGEM).
Com CHAVE, mostra o valor dela. Com CHAVE e VALOR, confere VALOR como todo comando faz e depois
o grava no arquivo de configurações (--config ARQUIVO, ou o padrão), mantendo todas as outras
linhas; o arquivo e a pasta dele são criados se não existirem.</translation>
    </message>
    <message>
        <source>KEY	a setting's name, as 'landing-pages config' lists them</source>
        <translation>CHAVE	o nome de uma configuração, como 'landing-pages config' as lista</translation>
    </message>
    <message>
        <source>VALUE	its new value</source>
        <translation>VALOR	o novo valor</translation>
    </message>
    <message>
        <source>run 'landing-pages %1 --help' for usage</source>
        <translation>execute 'landing-pages %1 --help' para ver como usar</translation>
    </message>
    <message>
        <source>help [COMMAND]</source>
        <translation>help [COMANDO]</translation>
    </message>
    <message>
        <source>show this help, or a command's</source>
        <translation>mostra esta ajuda, ou a de um comando</translation>
    </message>
    <message>
        <source>Usage: landing-pages [OPTIONS] [COMMAND [ARGUMENTS]]

With no command, opens the window (the options below apply to it too).

Commands:
</source>
        <translation>Uso: landing-pages [OPÇÕES] [COMANDO [ARGUMENTOS]]

Sem comando, abre a janela (as opções abaixo valem para ela também).

Comandos:
</translation>
    </message>
    <message>
        <source>
Exit status: 0 done, 1 the work failed, 2 usage error or bad setting.
Run 'landing-pages help COMMAND' for a command's arguments and options.
</source>
        <translation>
Código de saída: 0 concluído, 1 falha na execução, 2 erro de uso ou configuração inválida.
Execute 'landing-pages help COMANDO' para ver os argumentos e as opções de um comando.
</translation>
    </message>
    <message>
        <source>run 'landing-pages --help' for usage</source>
        <translation>execute 'landing-pages --help' para ver como usar</translation>
    </message>
    <message>
        <source>page takes TITLE, SQLKEY and BASENAME</source>
        <translation>page espera TÍTULO, CHAVE_SQL e NOME</translation>
    </message>
    <message>
        <source>%1 is not valid UTF-8</source>
        <translation>%1 não é UTF-8 válido</translation>
    </message>
    <message>
        <source>--places takes a number from 1 to %1 for %2</source>
        <translation>--places espera um número de 1 a %1 para %2</translation>
    </message>
    <message>
        <source>sitemap takes no arguments</source>
        <translation>sitemap não aceita argumentos</translation>
    </message>
    <message>
        <source>skipping folder "%1": %2</source>
        <translation>ignorando a pasta "%1": %2</translation>
    </message>
    <message>
        <source>Write into DIR instead of the current folder.</source>
        <translation>Grava em PASTA em vez da pasta atual.</translation>
    </message>
    <message>
        <source>Read settings from FILE.</source>
        <translation>Lê as configurações de ARQUIVO.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Mostra esta ajuda.</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>Mostra a versão.</translation>
    </message>
    <message>
        <source>ignored "%1" in %2: it is not the file name of a page</source>
        <translation>"%1" em %2 foi ignorado: não é o nome de arquivo de uma página</translation>
    </message>
    <message>
        <source>waiting for another run in %1 to finish</source>
        <translation>aguardando o fim de outra execução em %1</translation>
    </message>
    <message>
        <source>out of memory; the run stopped</source>
        <translation>memória esgotada; a execução parou</translation>
    </message>
    <message>
        <source>cannot write to standard output: %1</source>
        <translation>não foi possível escrever na saída padrão: %1</translation>
    </message>
    <message>
        <source>unknown command %1</source>
        <translation>comando desconhecido %1</translation>
    </message>
    <message>
        <source>kept %1: it was changed since %2 wrote it</source>
        <translation>%1 foi mantida, pois foi editada depois que o lote %2 a gravou</translation>
    </message>
    <message>
        <source>none of the page folders under SiteRoot %1 could be read; "%2" was left as it was (--allow-empty writes an empty sitemap)</source>
        <translation>nenhuma das pastas de páginas dentro de SiteRoot %1 pôde ser lida; "%2" ficou como estava (--allow-empty grava um sitemap vazio)</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>argumento inesperado %1</translation>
    </message>
    <message>
        <source>status takes no arguments</source>
        <translation>status não aceita argumentos</translation>
    </message>
    <message>
        <source>Print one line for each page that is not as written: "edited", "missing" or "untracked", a tab and the name.</source>
        <translation>Mostra uma linha para cada página que não está como foi gravada: "edited", "missing" ou "untracked", uma tabulação e o nome.</translation>
    </message>
    <message>
        <source>tell which pages of the folder are as a batch wrote them</source>
        <translation>mostra quais páginas continuam iguais ao que o lote gravou</translation>
    </message>
    <message>
        <source>Reads the folder's batch record and the folder (-C DIR, else the current folder)
and prints, for each batch, the pages recorded, how many still hold the bytes
written, how many were edited since and how many are missing; then the *.php
files no batch recorded. Changes nothing.</source>
        <translation>Lê o registro de lotes da pasta e a pasta (-C PASTA, senão a pasta atual) e
mostra, para cada lote, as páginas registradas, quantas ainda têm os bytes
gravados, quantas foram editadas desde então e quantas estão faltando; depois,
os arquivos *.php que nenhum lote registrou. Não altera nada.</translation>
    </message>
    <message>
        <source>no batch has recorded pages here</source>
        <translation>nenhum lote gravou páginas nesta pasta</translation>
    </message>
    <message>
        <source>%1: %2 recorded, %3 as written, %4 edited since, %5 missing</source>
        <translation>%1 (registradas: %2; como foram gravadas: %3; editadas desde então: %4; faltando: %5)</translation>
    </message>
    <message>
        <source>pages no batch recorded (written by 'page' or by hand): %1</source>
        <translation>páginas que nenhum lote registrou (gravadas por 'page' ou à mão): %1</translation>
    </message>
    <message>
        <source>… and %1 more (--porcelain lists them all)</source>
        <translation>… e mais %1 (--porcelain lista todas)</translation>
    </message>
    <message>
        <source>the settings were left as they are, so the window did not open: %1</source>
        <translation>a janela não foi aberta, e as configurações continuam como estavam: %1</translation>
    </message>
    <message>
        <source>landing-pages: note: </source>
        <translation>landing-pages: observação: </translation>
    </message>
    <message>
        <source>%1 is the built-in example %2, as there is no settings file yet; set it with: landing-pages config %1 %3</source>
        <translation>%1 ainda está com o valor de exemplo %2, pois ainda não há arquivo de configurações; para definir o seu: landing-pages config %1 %3</translation>
    </message>
    <message>
        <source>Arguments:</source>
        <translation>Argumentos:</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Opções:</translation>
    </message>
    <message numerus="yes">
        <source>removed %Ln page(s) that %1 no longer makes</source>
        <translation>
            <numerusform>%Ln página que o lote %1 não gera mais foi removida</numerusform>
            <numerusform>%Ln páginas que o lote %1 não gera mais foram removidas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 page(s), %3 a second, %4 left</source>
        <translation>
            <numerusform>%1 de %2 página, %3 por segundo, faltam %4</numerusform>
            <numerusform>%1 de %2 páginas, %3 por segundo, faltam %4</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 page(s)</source>
        <translation>
            <numerusform>%1 de %2 página</numerusform>
            <numerusform>%1 de %2 páginas</numerusform>
        </translation>
    </message>
    <message>
        <source>help takes at most one COMMAND</source>
        <translation>help aceita no máximo um COMANDO</translation>
    </message>
    <message>
        <source>%1 has no places to choose from; --places is for %2</source>
        <translation>%1 não tem lugares para escolher; --places é para %2</translation>
    </message>
    <message>
        <source>--places takes a whole number from 1, not %1</source>
        <translation>--places espera um número inteiro a partir de 1, não %1</translation>
    </message>
    <message>
        <source>none of the page folders under SiteRoot %1 could be read, so no sitemap was written (--allow-empty writes an empty one)</source>
        <translation>nenhuma das pastas de páginas dentro de SiteRoot %1 pôde ser lida, então nenhum sitemap foi gravado (--allow-empty grava um sitemap vazio)</translation>
    </message>
    <message>
        <source>the record "%1" is damaged (%2); shown is what it still tells. The next batch run keeps that and puts the damaged file aside as "%3"</source>
        <translation>o registro "%1" está danificado (%2); o que se mostra é o que ele ainda diz. A próxima execução de um lote mantém isso e guarda o arquivo danificado à parte como "%3"</translation>
    </message>
    <message>
        <source>%1: %2 recorded, %3 as written, %4 edited since, %5 missing, %6 unreadable</source>
        <translation>%1 (registradas: %2; como foram gravadas: %3; editadas desde então: %4; faltando: %5; ilegíveis: %6)</translation>
    </message>
    <message>
        <source>cannot read "%1": %2</source>
        <translation>não foi possível ler "%1": %2</translation>
    </message>
    <message>
        <source>Writes the built-in site data as files to edit: %1, and prints their names. DIR is created when missing; files of those names in it are replaced. Pages are then written from the files with --data DIR or the DataFolder setting.</source>
        <translation>Grava os dados embutidos do site como arquivos para editar: %1, e mostra os nomes deles. PASTA é criada se não existir; arquivos com esses nomes nela são substituídos. Depois as páginas são gravadas a partir dos arquivos com --data PASTA ou com a configuração DataFolder.</translation>
    </message>
    <message>
        <source>Use the first N places of the batch (%1, with the built-in data).</source>
        <translation>Usa os primeiros N lugares do lote (%1, com os dados embutidos).</translation>
    </message>
    <message>
        <source>write a batch of pages: %1</source>
        <translation>grava um lote de páginas: %1</translation>
    </message>
    <message>
        <source>Writes a batch of landing pages and prints the name of each page, in order.</source>
        <translation>Grava um lote de páginas de destino e mostra o nome de cada página, em ordem.</translation>
    </message>
    <message>
        <source>The window's Button1 to Button3 are disabled; these batches are theirs
(Button1: towns, Button2: keywords, Button3: town-road --places %1).</source>
        <translation>Os botões Button1 a Button3 da janela ficam desativados; estes lotes são os deles
(Button1: towns, Button2: keywords, Button3: town-road --places %1).</translation>
    </message>
    <message>
        <source>BATCH	%1</source>
        <translation>LOTE	%1</translation>
    </message>
    <message>
        <source>--format takes %1, not %2</source>
        <translation>--format espera %1, não %2</translation>
    </message>
    <message>
        <source>generate takes one batch: %1</source>
        <translation>generate espera um lote: %1</translation>
    </message>
    <message>
        <source>%1: 1 to %2</source>
        <translation>%1: 1 a %2</translation>
    </message>
    <message>
        <source>%1: %2 by %3, %4, the window's Button5</source>
        <translation>%1: %2 com %3, %4, o Button5 da janela</translation>
    </message>
    <message>
        <source>%1: %2 named after a kind of property</source>
        <translation>%1: %2 com o nome de um tipo de imóvel</translation>
    </message>
    <message>
        <source>%1: %2 by %3, %4</source>
        <translation>%1: %2 com %3, %4</translation>
    </message>
    <message numerus="yes">
        <source>%1 place(s)</source>
        <translation>
            <numerusform>%1 lugar</numerusform>
            <numerusform>%1 lugares</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 pattern(s)</source>
        <translation>
            <numerusform>%1 variante</numerusform>
            <numerusform>%1 variantes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 page(s)</source>
        <translation>
            <numerusform>%1 página</numerusform>
            <numerusform>%1 páginas</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>--separator takes %1, not %2</source>
        <translation>--separator espera %1, não %2</translation>
    </message>
    <message>
        <source>--lastmod needs --format %1: %2 has no room for it</source>
        <translation>--lastmod precisa de --format %1: o %2 não comporta datas</translation>
    </message>
    <message numerus="yes">
        <source>"%1" lists %2 page(s), more than the %3 search engines take from one sitemap file; --format %4 splits them</source>
        <translation>
            <numerusform>"%1" lista %2 página, mais do que as %3 que os buscadores aceitam num arquivo de sitemap; --format %4 divide as páginas</numerusform>
            <numerusform>"%1" lista %2 páginas, mais do que as %3 que os buscadores aceitam num arquivo de sitemap; --format %4 divide as páginas</numerusform>
        </translation>
    </message>
    <message>
        <source>With --format %1: give each page's modification time.</source>
        <translation>Com --format %1: informa a data de modificação de cada página.</translation>
    </message>
    <message>
        <source>write %1 (or %2) for the pages under SiteRoot</source>
        <translation>grava o %1 (ou %2) das páginas dentro de SiteRoot</translation>
    </message>
    <message>
        <source>Writes %1 (or %2) for the pages found in the page folders
under SiteRoot and prints the path of every page it lists (Button4).</source>
        <translation>Grava o %1 (ou %2) das páginas encontradas nas pastas de páginas
dentro de SiteRoot e mostra o caminho de cada página listada (Button4).</translation>
    </message>
    <message>
        <source>%1: separate the fields of the CSV files by commas</source>
        <translation>%1: separa os campos dos arquivos CSV por vírgulas</translation>
    </message>
    <message>
        <source>%1: by semicolons, as a spreadsheet saves them where the comma is the decimal mark</source>
        <translation>%1: por ponto e vírgula, como uma planilha os salva onde a vírgula é o separador decimal</translation>
    </message>
    <message>
        <source>%1 (the default)</source>
        <translation>%1 (o padrão)</translation>
    </message>
    <message>
        <source>%1: %2, the fragment to paste into the site's sitemap</source>
        <translation>%1: %2, o trecho para colar no sitemap do site</translation>
    </message>
    <message>
        <source>%1: %2, split into sitemap-1.xml, sitemap-2.xml, ... past 50,000 pages or 50 MB</source>
        <translation>%1: %2, dividido em sitemap-1.xml, sitemap-2.xml, ... acima de 50.000 páginas ou 50 MB</translation>
    </message>
    <message numerus="yes">
        <source>%1 of %2 file(s), %3 of %4</source>
        <translation>
            <numerusform>%1 de %2 arquivo, %3 de %4</numerusform>
            <numerusform>%1 de %2 arquivos, %3 de %4</numerusform>
        </translation>
    </message>
    <message>
        <source>, %1/s, %2 left</source>
        <translation>, %1/s, faltam %2</translation>
    </message>
    <message>
        <source>publish takes no arguments</source>
        <translation>publish não aceita argumentos</translation>
    </message>
    <message>
        <source>waiting for another publish to the same address to finish</source>
        <translation>aguardando outra publicação para o mesmo endereço terminar</translation>
    </message>
    <message>
        <source>Send and remove nothing; print "upload", "unchanged" or "remove", a tab and the path, for each file. Connects to the server only with --verify.</source>
        <translation>Não envia nem remove nada; mostra "upload", "unchanged" ou "remove", uma tabulação e o caminho de cada arquivo. Só se conecta ao servidor com --verify.</translation>
    </message>
    <message>
        <source>Remove from the server the files this program published there whose page is gone here, while their size there is still what was sent.</source>
        <translation>Remove do servidor os arquivos que este programa publicou lá cuja página não existe mais aqui, enquanto o tamanho deles lá ainda for o enviado.</translation>
    </message>
    <message>
        <source>List the server's folders and also send every file missing there or of another size (changed on the server).</source>
        <translation>Lista as pastas do servidor e envia também cada arquivo que falta lá ou tem outro tamanho (alterado no servidor).</translation>
    </message>
    <message>
        <source>FTPS: trust the server's certificate when signed by an authority in FILE rather than the system's.</source>
        <translation>FTPS: confia no certificado do servidor quando assinado por uma autoridade de ARQUIVO, em vez das do sistema.</translation>
    </message>
    <message>
        <source>send the pages and sitemap under SiteRoot to PublishUrl</source>
        <translation>envia as páginas e o sitemap de SiteRoot para PublishUrl</translation>
    </message>
    <message>
        <source>Sends the pages of the five page folders under SiteRoot, then sitemap.xml and its
parts, to the server folder PublishUrl (sftp://, ftps:// or ftp://user@host/path/),
each replacing its old copy whole. Only files whose bytes differ from what was last
published there are sent; nothing else on the server is replaced or removed.
SFTP logs in with your SSH key or ssh-agent and checks ~/.ssh/known_hosts; FTP
and FTPS take the password from ~/.netrc or ask for it.</source>
        <translation>Envia as páginas das cinco pastas de páginas de SiteRoot e depois sitemap.xml e suas
partes para a pasta do servidor PublishUrl (sftp://, ftps:// ou ftp://usuario@host/caminho/),
cada uma substituindo inteira a cópia antiga. Só são enviados os arquivos cujos bytes
diferem do que foi publicado lá da última vez; nada mais no servidor é substituído ou
removido. O SFTP entra com a sua chave SSH ou o ssh-agent e confere ~/.ssh/known_hosts;
o FTP e o FTPS pegam a senha de ~/.netrc ou a pedem.</translation>
    </message>
    <message>
        <source>--separator is for the CSV files; a workbook (.ods) has none</source>
        <translation>--separator é para os arquivos CSV; uma planilha (.ods) não tem separador</translation>
    </message>
    <message>
        <source>Given a name ending in .ods, writes the CSV files as one workbook instead, a sheet for each, named as the file without .csv, with every cell a text cell so that a spreadsheet keeps 007, and %1 beside it; --data FILE.ods reads it.</source>
        <translation>Com um nome terminado em .ods, grava os arquivos CSV como uma só planilha, uma aba para cada, com o nome do arquivo sem .csv, toda célula de texto para que o programa de planilhas mantenha 007, e %1 ao lado dela; --data ARQUIVO.ods a lê.</translation>
    </message>
    <message>
        <source>FILE.ods	the workbook to write, page.php beside it</source>
        <translation>ARQUIVO.ods	a planilha a gravar, com page.php ao lado</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>cannot create "%1": %2</source>
        <translation>não foi possível criar "%1": %2</translation>
    </message>
    <message>
        <source>cannot write "%1": %2</source>
        <translation>não foi possível gravar "%1": %2</translation>
    </message>
    <message>
        <source>cannot remove "%1": %2</source>
        <translation>não foi possível remover "%1": %2</translation>
    </message>
    <message>
        <source>cannot read the record "%1": %2</source>
        <translation>não foi possível ler o registro "%1": %2</translation>
    </message>
    <message>
        <source>it is %1, not a regular file</source>
        <translation>é %1, não um arquivo comum</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>uma pasta</translation>
    </message>
    <message>
        <source>a FIFO</source>
        <translation>um FIFO</translation>
    </message>
    <message>
        <source>a character device</source>
        <translation>um dispositivo de caracteres</translation>
    </message>
    <message>
        <source>a block device</source>
        <translation>um dispositivo de blocos</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>um socket</translation>
    </message>
    <message>
        <source>a symbolic link</source>
        <translation>um link simbólico</translation>
    </message>
    <message>
        <source>a regular file</source>
        <translation>um arquivo comum</translation>
    </message>
    <message>
        <source>a special file</source>
        <translation>um arquivo especial</translation>
    </message>
    <message>
        <source>cannot read the folder "%1": %2</source>
        <translation>não foi possível ler a pasta "%1": %2</translation>
    </message>
    <message numerus="yes">
        <source>it holds %1 byte(s), more than the %2 bytes allowed</source>
        <translation>
            <numerusform>ele tem %1 byte, mais que os %2 bytes permitidos</numerusform>
            <numerusform>ele tem %1 bytes, mais que os %2 bytes permitidos</numerusform>
        </translation>
    </message>
    <message>
        <source>it is cut short</source>
        <translation>ele está cortado antes do fim</translation>
    </message>
    <message>
        <source>line %1 is not a record line</source>
        <translation>a linha %1 não é uma linha de registro</translation>
    </message>
    <message>
        <source>its checksum does not match its lines</source>
        <translation>sua soma de verificação não confere com suas linhas</translation>
    </message>
    <message>
        <source>it is a record of another version of this program</source>
        <translation>é um registro de outra versão deste programa</translation>
    </message>
    <message>
        <source>it is not a record of this program</source>
        <translation>não é um registro deste programa</translation>
    </message>
</context>
<context>
    <name>Lists</name>
    <message>
        <source>%1 or %2</source>
        <translation>%1 ou %2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 e %2</translation>
    </message>
</context>
<context>
    <name>PageDialog</name>
    <message>
        <source>Write One Page</source>
        <translation>Gravar uma página</translation>
    </message>
    <message>
        <source>Writes one page into %1, as the page command does.</source>
        <translation>Grava uma página em %1, como o comando page faz.</translation>
    </message>
    <message>
        <source>Page title:</source>
        <translation>Título da página:</translation>
    </message>
    <message>
        <source>Key of its listings in the database:</source>
        <translation>Chave dos seus anúncios no banco de dados:</translation>
    </message>
    <message>
        <source>File name, without .php:</source>
        <translation>Nome do arquivo, sem .php:</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>Gravar</translation>
    </message>
</context>
<context>
    <name>Pages</name>
    <message>
        <source> with </source>
        <translation> com </translation>
    </message>
    <message>
        <source>two pages</source>
        <translation>duas páginas</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 e %2</translation>
    </message>
    <message>
        <source> (both with %1)</source>
        <translation> (ambas com %1)</translation>
    </message>
    <message>
        <source>file name</source>
        <translation>nome de arquivo</translation>
    </message>
    <message>
        <source>must not contain a "/" or control characters: it is part of a file name</source>
        <translation>não pode conter "/" nem caracteres de controle: faz parte de um nome de arquivo</translation>
    </message>
    <message>
        <source>must be a plain file name: not empty, not "." or "..", with no "/" and no control characters</source>
        <translation>precisa ser um nome de arquivo simples: não vazio, diferente de "." e "..", sem "/" e sem caracteres de controle</translation>
    </message>
    <message>
        <source>unknown placeholder {{%1}}; a template has {{title}}, {{sql_key}} and {{credit_url}}</source>
        <translation>marcador desconhecido {{%1}}; um modelo tem {{title}}, {{sql_key}} e {{credit_url}}</translation>
    </message>
    <message>
        <source>the template has no {{title}}, so no page would carry its search phrase</source>
        <translation>o modelo não tem {{title}}, então nenhuma página levaria sua frase de busca</translation>
    </message>
    <message>
        <source> give the same file name, letter case aside: %1 and %2; on a disk that ignores letter case the second page would overwrite the first</source>
        <translation> geram o mesmo nome de arquivo, sem contar maiúsculas e minúsculas: %1 e %2; num disco que não distingue maiúsculas de minúsculas a segunda página sobrescreveria a primeira</translation>
    </message>
    <message>
        <source>must not contain control characters, such as a tab, a line break or an escape</source>
        <translation>não pode conter caracteres de controle, como tabulação, quebra de linha ou escape</translation>
    </message>
    <message>
        <source>too many pages in one run</source>
        <translation>páginas demais numa só execução</translation>
    </message>
    <message numerus="yes">
        <source>is too long for the folder: with ".php" it is %1 byte(s), and the folder takes names of at most %2</source>
        <translation>
            <numerusform>é longo demais para a pasta: com ".php" tem %1 byte, e a pasta aceita nomes de no máximo %2</numerusform>
            <numerusform>é longo demais para a pasta: com ".php" tem %1 bytes, e a pasta aceita nomes de no máximo %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Cancelled: %1 of %2 page(s) written</source>
        <translation>
            <numerusform>Cancelado: %1 de %2 página gravada</numerusform>
            <numerusform>Cancelado: %1 de %2 páginas gravadas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>cancelled after %1 of %2 page(s)</source>
        <translation>
            <numerusform>cancelado após %1 de %2 página</numerusform>
            <numerusform>cancelado após %1 de %2 páginas</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 stands %2, where no value can stand unchanged</source>
        <translation>%1 está %2, onde nenhum valor fica inalterado</translation>
    </message>
    <message>
        <source>a double quote</source>
        <translation>aspas duplas</translation>
    </message>
    <message>
        <source>a single quote</source>
        <translation>aspas simples</translation>
    </message>
    <message>
        <source>a backslash</source>
        <translation>barra invertida</translation>
    </message>
    <message>
        <source>a dollar sign</source>
        <translation>cifrão</translation>
    </message>
    <message>
        <source>a space</source>
        <translation>espaço</translation>
    </message>
    <message>
        <source>a backquote</source>
        <translation>crase</translation>
    </message>
    <message>
        <source>must not contain "&lt;?" or "?&gt;", which open and close PHP code</source>
        <translation>não pode conter "&lt;?" nem "?&gt;", que abrem e fecham código PHP</translation>
    </message>
    <message>
        <source>the built-in template (line %1)</source>
        <translation>o modelo embutido (linha %1)</translation>
    </message>
    <message>
        <source>%1 puts %2 %3</source>
        <translation>%1 põe %2 %3</translation>
    </message>
    <message>
        <source>must not contain %1: %2</source>
        <translation>não pode conter %1: %2</translation>
    </message>
    <message>
        <source>must not be empty: %1</source>
        <translation>não pode ficar vazio: %1</translation>
    </message>
    <message>
        <source>in HTML text</source>
        <translation>em texto HTML</translation>
    </message>
    <message>
        <source>in an HTML comment</source>
        <translation>em um comentário HTML</translation>
    </message>
    <message>
        <source>in an HTML attribute between double quotes</source>
        <translation>em um atributo HTML entre aspas duplas</translation>
    </message>
    <message>
        <source>in an HTML attribute between single quotes</source>
        <translation>em um atributo HTML entre aspas simples</translation>
    </message>
    <message>
        <source>in an HTML attribute without quotes</source>
        <translation>em um atributo HTML sem aspas</translation>
    </message>
    <message>
        <source>between PHP double quotes</source>
        <translation>entre aspas duplas do PHP</translation>
    </message>
    <message>
        <source>between PHP single quotes</source>
        <translation>entre aspas simples do PHP</translation>
    </message>
    <message>
        <source>in PHP code outside a string (a comment, heredoc or `command` included)</source>
        <translation>em código PHP fora de uma string (inclusive comentário, heredoc ou `comando`)</translation>
    </message>
    <message>
        <source>in or right after a variable that a PHP string reads</source>
        <translation>em uma variável que uma string do PHP lê, ou logo depois dela</translation>
    </message>
    <message>
        <source>in an HTML tag outside an attribute's value</source>
        <translation>em uma tag HTML fora do valor de um atributo</translation>
    </message>
    <message>
        <source>in a script or a style (a &lt;script&gt; or &lt;style&gt; element, an on... attribute)</source>
        <translation>em um script ou estilo (um elemento &lt;script&gt; ou &lt;style&gt;, um atributo on...)</translation>
    </message>
    <message>
        <source>right after a backslash in a PHP string or a "&lt;" in HTML, which its first character would join</source>
        <translation>logo depois de uma barra invertida em uma string do PHP ou de um "&lt;" no HTML, aos quais seu primeiro caractere se juntaria</translation>
    </message>
</context>
<context>
    <name>Placeholder</name>
    <message>
        <source>OPTIONS</source>
        <translation>OPÇÕES</translation>
    </message>
    <message>
        <source>COMMAND</source>
        <translation>COMANDO</translation>
    </message>
    <message>
        <source>ARGUMENTS</source>
        <translation>ARGUMENTOS</translation>
    </message>
    <message>
        <source>TITLE</source>
        <translation>TÍTULO</translation>
    </message>
    <message>
        <source>SQLKEY</source>
        <translation>CHAVE_SQL</translation>
    </message>
    <message>
        <source>BASENAME</source>
        <translation>NOME</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>PASTA</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>ARQUIVO</translation>
    </message>
    <message>
        <source>KEY</source>
        <translation>CHAVE</translation>
    </message>
    <message>
        <source>VALUE</source>
        <translation>VALOR</translation>
    </message>
    <message>
        <source>BATCH</source>
        <translation>LOTE</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <source>N</source>
        <translation>N</translation>
    </message>
</context>
<context>
    <name>Publish</name>
    <message>
        <source>cannot read the publish record %1: %2</source>
        <translation>não foi possível ler o registro de publicação %1: %2</translation>
    </message>
    <message>
        <source>line %1 is not a record's</source>
        <translation>a linha %1 não é de um registro</translation>
    </message>
    <message>
        <source>the publish record %1 is damaged or not for %2: every file is sent again and none is pruned</source>
        <translation>o registro de publicação %1 está danificado ou não é de %2: todos os arquivos serão enviados de novo e nenhum será removido</translation>
    </message>
    <message>
        <source>cannot load the publishing module: %1</source>
        <translation>não foi possível carregar o módulo de publicação: %1</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>é um link simbólico</translation>
    </message>
    <message numerus="yes">
        <source>Cancelled: %1 of %2 file(s) sent</source>
        <translation>
            <numerusform>Cancelado: %1 de %2 arquivo enviado</numerusform>
            <numerusform>Cancelado: %1 de %2 arquivos enviados</numerusform>
        </translation>
    </message>
    <message>
        <source>PublishUrl is not set: name the server folder that stands for SiteRoot, for example
  landing-pages config PublishUrl sftp://user@example.com/var/www/site/</source>
        <translation>PublishUrl não está definido: informe a pasta do servidor que corresponde a SiteRoot, por exemplo
  landing-pages config PublishUrl sftp://usuario@example.com/var/www/site/</translation>
    </message>
    <message>
        <source>Dry run: %1 to send, %2 unchanged, %3 to remove; nothing was sent</source>
        <translation>Simulação: a enviar: %1; sem alteração: %2; a remover: %3; nada foi enviado</translation>
    </message>
    <message numerus="yes">
        <source>Nothing to send: the %n file(s) of SiteRoot are as last published to %1</source>
        <translation>
            <numerusform>Nada a enviar: o %n arquivo de SiteRoot está como foi publicado por último em %1</numerusform>
            <numerusform>Nada a enviar: os %n arquivos de SiteRoot estão como foram publicados por último em %1</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is plain FTP: the password crosses the network unencrypted; ftps:// or sftp:// keep it private</source>
        <translation>%1 é FTP simples: a senha atravessa a rede sem criptografia; ftps:// ou sftp:// a mantêm protegida</translation>
    </message>
    <message>
        <source>the server folder %1 does not exist: make it, or correct PublishUrl</source>
        <translation>a pasta do servidor %1 não existe: crie-a ou corrija PublishUrl</translation>
    </message>
    <message>
        <source>the server cannot rename a file over another: each changed file is moved aside first, so for a moment its page is missing (never half there)</source>
        <translation>o servidor não consegue renomear um arquivo por cima de outro: cada arquivo alterado é primeiro posto de lado, então por um instante a página falta (mas nunca fica pela metade)</translation>
    </message>
    <message>
        <source>cannot send %1: a folder holds its name on the server</source>
        <translation>não foi possível enviar %1: uma pasta ocupa esse nome no servidor</translation>
    </message>
    <message>
        <source>kept %1: it was changed on the server since it was published</source>
        <translation>%1 foi mantido, pois foi alterado no servidor depois de publicado</translation>
    </message>
    <message numerus="yes">
        <source>Sent %n file(s) (%1 bytes) to %2</source>
        <translation>
            <numerusform>Enviado %n arquivo (%1 bytes) para %2</numerusform>
            <numerusform>Enviados %n arquivos (%1 bytes) para %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; %n unchanged</source>
        <translation>
            <numerusform>; %n sem alteração</numerusform>
            <numerusform>; %n sem alteração</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; %n removed</source>
        <translation>
            <numerusform>; %n removido</numerusform>
            <numerusform>; %n removidos</numerusform>
        </translation>
    </message>
    <message>
        <source>skipping folder %1: %2; its files on the server are left as they are</source>
        <translation>a pasta %1 foi ignorada: %2; os arquivos dela no servidor continuam como estão</translation>
    </message>
    <message>
        <source>skipping %1: %2</source>
        <translation>%1 foi ignorado: %2</translation>
    </message>
    <message>
        <source>no error</source>
        <translation>sem erro</translation>
    </message>
    <message>
        <source>end of file</source>
        <translation>fim do arquivo</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>arquivo inexistente</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permissão negada</translation>
    </message>
    <message>
        <source>failure</source>
        <translation>falha</translation>
    </message>
    <message>
        <source>bad message</source>
        <translation>mensagem inválida</translation>
    </message>
    <message>
        <source>no connection</source>
        <translation>sem conexão</translation>
    </message>
    <message>
        <source>connection lost</source>
        <translation>conexão perdida</translation>
    </message>
    <message>
        <source>operation unsupported</source>
        <translation>operação não suportada</translation>
    </message>
    <message>
        <source>invalid handle</source>
        <translation>identificador inválido</translation>
    </message>
    <message>
        <source>no such path</source>
        <translation>caminho inexistente</translation>
    </message>
    <message>
        <source>file already exists</source>
        <translation>o arquivo já existe</translation>
    </message>
    <message>
        <source>write protected</source>
        <translation>protegido contra gravação</translation>
    </message>
    <message>
        <source>no media</source>
        <translation>sem mídia</translation>
    </message>
    <message>
        <source>no space left on the server's disk</source>
        <translation>sem espaço no disco do servidor</translation>
    </message>
    <message>
        <source>quota exceeded</source>
        <translation>cota excedida</translation>
    </message>
    <message>
        <source>unknown principal</source>
        <translation>principal desconhecido</translation>
    </message>
    <message>
        <source>lock conflict</source>
        <translation>conflito de bloqueio</translation>
    </message>
    <message>
        <source>folder not empty</source>
        <translation>pasta não vazia</translation>
    </message>
    <message>
        <source>not a folder</source>
        <translation>não é uma pasta</translation>
    </message>
    <message>
        <source>invalid file name</source>
        <translation>nome de arquivo inválido</translation>
    </message>
    <message>
        <source>too many levels of symbolic links</source>
        <translation>níveis demais de links simbólicos</translation>
    </message>
    <message>
        <source>SFTP status %1</source>
        <translation>status SFTP %1</translation>
    </message>
    <message>
        <source>not connected</source>
        <translation>sem conexão com o servidor</translation>
    </message>
    <message>
        <source>cannot connect to %1: %2</source>
        <translation>não foi possível conectar a %1: %2</translation>
    </message>
    <message>
        <source>the server did not answer for %1 seconds</source>
        <translation>o servidor ficou %1 segundos sem responder</translation>
    </message>
    <message>
        <source>the connection to the server was lost (%1)</source>
        <translation>a conexão com o servidor caiu (%1)</translation>
    </message>
    <message>
        <source>the server did not greet as an SSH server does (%1)</source>
        <translation>o servidor não respondeu como um servidor SSH (%1)</translation>
    </message>
    <message>
        <source>libssh2 error %1</source>
        <translation>erro %1 da libssh2</translation>
    </message>
    <message>
        <source>cannot find the server %1 of %2: %3</source>
        <translation>não foi possível encontrar o servidor %1 de %2: %3</translation>
    </message>
    <message>
        <source>the connection was refused (no SSH server listens on port %1)</source>
        <translation>a conexão foi recusada (nenhum servidor SSH atende na porta %1)</translation>
    </message>
    <message>
        <source>no answer within %1 seconds</source>
        <translation>nenhuma resposta em %1 segundos</translation>
    </message>
    <message>
        <source>the host key of %1 has CHANGED since it was recorded in %2; its fingerprint is now %3. Someone may be listening in between, or the server's key was replaced: ask the server's administrator for its fingerprint before you remove the old line from %2</source>
        <translation>a chave do servidor %1 MUDOU desde que foi registrada em %2; sua impressão digital agora é %3. Alguém pode estar interceptando a conexão, ou a chave do servidor foi trocada: confirme a impressão digital com o administrador do servidor antes de remover a linha antiga de %2</translation>
    </message>
    <message>
        <source>the server %1 is unknown: its host key is not in %2. Its fingerprint is %3; if the server's administrator confirms it, accept the key with "ssh-keyscan -p %4 %5 &gt;&gt; %2" or by logging in once with "ssh -p %4 %6@%5", then publish again</source>
        <translation>o servidor %1 é desconhecido: sua chave não está em %2. A impressão digital dela é %3; se o administrador do servidor a confirmar, aceite a chave com "ssh-keyscan -p %4 %5 &gt;&gt; %2" ou entrando uma vez com "ssh -p %4 %6@%5", e publique de novo</translation>
    </message>
    <message>
        <source>cannot check the host key against %1: %2</source>
        <translation>não foi possível conferir a chave do servidor com %1: %2</translation>
    </message>
    <message>
        <source>the keys of ssh-agent</source>
        <translation>as chaves do ssh-agent</translation>
    </message>
    <message>
        <source>the server %1 refused to log in %2: no key to offer (ssh-agent, or id_ed25519, id_ecdsa or id_rsa in %3)</source>
        <translation>o servidor %1 recusou a entrada de %2: não há chave a oferecer (ssh-agent, ou id_ed25519, id_ecdsa ou id_rsa em %3)</translation>
    </message>
    <message>
        <source>the server %1 refused to log in %2 with %3</source>
        <translation>o servidor %1 recusou a entrada de %2 com %3</translation>
    </message>
    <message>
        <source>the server takes no keys, only: %1</source>
        <translation>o servidor não aceita chaves, só: %1</translation>
    </message>
    <message>
        <source>skipped %1: it needs a passphrase (add it to ssh-agent with ssh-add)</source>
        <translation>%1 ignorada: ela pede uma senha (adicione-a ao ssh-agent com ssh-add)</translation>
    </message>
    <message>
        <source>cannot start SFTP on %1: %2</source>
        <translation>não foi possível iniciar o SFTP em %1: %2</translation>
    </message>
    <message>
        <source>cannot list %1: %2</source>
        <translation>não foi possível listar %1: %2</translation>
    </message>
    <message>
        <source>cannot create the folder %1: %2</source>
        <translation>não foi possível criar a pasta %1: %2</translation>
    </message>
    <message>
        <source>cannot upload %1: %2</source>
        <translation>não foi possível enviar %1: %2</translation>
    </message>
    <message>
        <source>cannot rename %1 to %2: %3</source>
        <translation>não foi possível renomear %1 para %2: %3</translation>
    </message>
    <message>
        <source>cannot remove %1: %2</source>
        <translation>não foi possível remover %1: %2</translation>
    </message>
    <message>
        <source>cannot read "%1": %2</source>
        <translation>não foi possível ler "%1": %2</translation>
    </message>
    <message>
        <source>it is not a regular file of at most 1 MiB</source>
        <translation>não é um arquivo comum de até 1 MiB</translation>
    </message>
    <message>
        <source>the host name is unknown</source>
        <translation>o nome do servidor é desconhecido</translation>
    </message>
    <message>
        <source>the server refused the connection</source>
        <translation>o servidor recusou a conexão</translation>
    </message>
    <message>
        <source>the server cannot be reached</source>
        <translation>o servidor não pode ser alcançado</translation>
    </message>
    <message>
        <source>the server stopped answering</source>
        <translation>o servidor parou de responder</translation>
    </message>
    <message>
        <source>the server refused the user name or password</source>
        <translation>o servidor recusou o usuário ou a senha</translation>
    </message>
    <message>
        <source>the server's certificate is not trusted</source>
        <translation>o certificado do servidor não é confiável</translation>
    </message>
    <message>
        <source>the certificate authorities cannot be read</source>
        <translation>as autoridades certificadoras não podem ser lidas</translation>
    </message>
    <message>
        <source>the server does not offer TLS</source>
        <translation>o servidor não oferece TLS</translation>
    </message>
    <message>
        <source>the secure connection failed</source>
        <translation>a conexão segura falhou</translation>
    </message>
    <message>
        <source>the listing is too long</source>
        <translation>a listagem é longa demais</translation>
    </message>
    <message>
        <source>the server closed the connection</source>
        <translation>o servidor encerrou a conexão</translation>
    </message>
    <message>
        <source>not logged in</source>
        <translation>sem login no servidor</translation>
    </message>
    <message>
        <source>the server's disk is full</source>
        <translation>o disco do servidor está cheio</translation>
    </message>
    <message>
        <source>no such file, or permission denied</source>
        <translation>arquivo inexistente ou permissão negada</translation>
    </message>
    <message>
        <source>the connection was dropped</source>
        <translation>a conexão caiu</translation>
    </message>
    <message>
        <source>the server refused</source>
        <translation>o servidor recusou</translation>
    </message>
    <message>
        <source>%1: %2; the server replied %3 (curl: %4)</source>
        <translation>%1: %2; o servidor respondeu %3 (curl: %4)</translation>
    </message>
    <message>
        <source>%1: %2 (curl: %3)</source>
        <translation>%1: %2 (curl: %3)</translation>
    </message>
    <message>
        <source>%1: FTP cannot send a name holding control characters</source>
        <translation>%1: o FTP não consegue enviar um nome com caracteres de controle</translation>
    </message>
    <message>
        <source>cannot log in to "%1"</source>
        <translation>não foi possível fazer login em "%1"</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Password for %1@%2:</source>
        <translation>Senha de %1@%2:</translation>
    </message>
    <message>
        <source>%1: no password for it in "%2", and none could be asked for</source>
        <translation>%1: não há senha para ele em "%2", e não foi possível pedir uma</translation>
    </message>
    <message>
        <source>%1: the password holds a line break or NUL, which FTP cannot send</source>
        <translation>%1: a senha contém uma quebra de linha ou NUL, que o FTP não consegue enviar</translation>
    </message>
    <message>
        <source>cannot list "%1"</source>
        <translation>não foi possível listar "%1"</translation>
    </message>
    <message>
        <source>cannot create the folder "%1"</source>
        <translation>não foi possível criar a pasta "%1"</translation>
    </message>
    <message>
        <source>cannot upload "%1"</source>
        <translation>não foi possível enviar "%1"</translation>
    </message>
    <message>
        <source>cannot rename "%1" to "%2"</source>
        <translation>não foi possível renomear "%1" para "%2"</translation>
    </message>
    <message>
        <source>cannot remove "%1"</source>
        <translation>não foi possível remover "%1"</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>built-in default</source>
        <translation>valor padrão</translation>
    </message>
    <message>
        <source>settings file %1</source>
        <translation>arquivo de configurações %1</translation>
    </message>
    <message>
        <source>the file is not UTF-8 text</source>
        <translation>o arquivo não é texto UTF-8</translation>
    </message>
    <message>
        <source>unknown section %1; settings go under [General]</source>
        <translation>seção desconhecida %1; as configurações ficam em [General]</translation>
    </message>
    <message>
        <source>expected Key=value, found %1</source>
        <translation>esperava Chave=valor, mas encontrou %1</translation>
    </message>
    <message>
        <source>%1 is outside the [General] section</source>
        <translation>%1 está fora da seção [General]</translation>
    </message>
    <message>
        <source>%1 is set again (first on line %2)</source>
        <translation>%1 aparece de novo (já definida na linha %2)</translation>
    </message>
    <message>
        <source>a value in the settings file cannot hold a line break</source>
        <translation>um valor no arquivo de configurações não pode conter quebra de linha</translation>
    </message>
    <message>
        <source>a value in the settings file cannot begin or end with a blank</source>
        <translation>um valor no arquivo de configurações não pode começar nem terminar com espaço</translation>
    </message>
    <message>
        <source>unknown setting %1; letter case matters: %2</source>
        <translation>configuração desconhecida %1; atenção às maiúsculas e minúsculas: %2</translation>
    </message>
    <message>
        <source>unknown setting %1; the settings are %2</source>
        <translation>configuração desconhecida %1; as configurações são %2</translation>
    </message>
    <message>
        <source>the settings file's name is empty</source>
        <translation>o nome do arquivo de configurações está vazio</translation>
    </message>
    <message>
        <source>%1: cannot read the settings file: %2</source>
        <translation>%1: não foi possível ler o arquivo de configurações: %2</translation>
    </message>
    <message>
        <source>it must not contain quotes, angle brackets, whitespace or control characters</source>
        <translation>não pode conter aspas, sinais de menor ou maior, espaços nem caracteres de controle</translation>
    </message>
    <message>
        <source>it must be an absolute http or https address ending in "/", such as https://www.example.com/</source>
        <translation>precisa ser um endereço http ou https completo terminado em "/", como https://www.example.com/</translation>
    </message>
    <message>
        <source>it must be an absolute http or https address with no path and no trailing "/", such as https://www.example.com</source>
        <translation>precisa ser um endereço http ou https completo sem caminho e sem "/" no final, como https://www.example.com</translation>
    </message>
    <message>
        <source>it must name a folder</source>
        <translation>precisa indicar uma pasta</translation>
    </message>
    <message>
        <source>it must not contain control characters</source>
        <translation>não pode conter caracteres de controle</translation>
    </message>
    <message>
        <source>it is not valid UTF-8 text</source>
        <translation>não é texto UTF-8 válido</translation>
    </message>
    <message>
        <source>Invalid %1 %2 (%3): %4</source>
        <translation>%1 inválido %2 (%3): %4</translation>
    </message>
    <message>
        <source>the site's public root address, ending in "/"</source>
        <translation>o endereço público da raiz do site, terminado em "/"</translation>
    </message>
    <message>
        <source>the address of the credits link in the footer of every page: protocol and domain, no trailing "/"</source>
        <translation>o endereço do link de créditos no rodapé de cada página: protocolo e domínio, sem "/" no final</translation>
    </message>
    <message>
        <source>the folder holding the site's page folders</source>
        <translation>a pasta que contém as pastas de páginas do site</translation>
    </message>
    <message>
        <source>the folder the window writes pages and sitemap.txt into; empty: the current folder</source>
        <translation>a pasta onde a janela grava as páginas e o sitemap.txt; vazio: a pasta atual</translation>
    </message>
    <message>
        <source>cannot create the folder "%1" for the settings file: %2</source>
        <translation>não foi possível criar a pasta "%1" para o arquivo de configurações: %2</translation>
    </message>
    <message>
        <source>cannot open the settings file "%1" to change it: %2</source>
        <translation>não foi possível abrir o arquivo de configurações "%1" para alterá-lo: %2</translation>
    </message>
    <message>
        <source>the value of %1 holds a control character: %2</source>
        <translation>o valor de %1 contém um caractere de controle: %2</translation>
    </message>
    <message>
        <source>system settings file %1</source>
        <translation>arquivo de configurações do sistema %1</translation>
    </message>
    <message>
        <source>it must not contain whitespace or control characters</source>
        <translation>não pode conter espaços nem caracteres de controle</translation>
    </message>
    <message>
        <source>it must be an sftp://, ftps:// or ftp:// address of the server folder, such as sftp://user@example.com/var/www/site/</source>
        <translation>precisa ser um endereço sftp://, ftps:// ou ftp:// da pasta do servidor, como sftp://usuario@example.com/var/www/site/</translation>
    </message>
    <message>
        <source>it must not hold a password: SFTP logs in with your SSH key, FTP and FTPS with the password in ~/.netrc or asked for when publishing</source>
        <translation>não pode conter senha: o SFTP entra com a sua chave SSH; o FTP e o FTPS, com a senha de ~/.netrc ou pedida ao publicar</translation>
    </message>
    <message>
        <source>it must name the user to log in as, such as sftp://user@example.com/site/</source>
        <translation>precisa informar o usuário de acesso, como sftp://usuario@example.com/site/</translation>
    </message>
    <message>
        <source>it must not have a query ("?") or a fragment ("#")</source>
        <translation>não pode ter consulta ("?") nem fragmento ("#")</translation>
    </message>
    <message>
        <source>it must end in the server folder and a "/", such as sftp://user@example.com/var/www/site/</source>
        <translation>precisa terminar na pasta do servidor e em "/", como sftp://usuario@example.com/var/www/site/</translation>
    </message>
    <message>
        <source>its folder must not contain ".."</source>
        <translation>a pasta não pode conter ".."</translation>
    </message>
    <message>
        <source>the server folder publish copies SiteRoot's pages into: sftp://, ftps:// or ftp://user@host/path/</source>
        <translation>a pasta do servidor para onde publish copia as páginas de SiteRoot: sftp://, ftps:// ou ftp://usuario@host/caminho/</translation>
    </message>
    <message>
        <source>Site address</source>
        <translation>Endereço do site</translation>
    </message>
    <message>
        <source>Credits link</source>
        <translation>Link de créditos</translation>
    </message>
    <message>
        <source>Site folder</source>
        <translation>Pasta do site</translation>
    </message>
    <message>
        <source>Page folder</source>
        <translation>Pasta das páginas</translation>
    </message>
    <message>
        <source>Data folder</source>
        <translation>Pasta dos dados</translation>
    </message>
    <message>
        <source>Publish address</source>
        <translation>Endereço de publicação</translation>
    </message>
    <message>
        <source>Invalid %1 %2: %3</source>
        <translation>%1 inválido %2: %3</translation>
    </message>
    <message>
        <source>the folder of the site's data files, or their workbook (a name ending in .ods; see data export); empty: the built-in data</source>
        <translation>a pasta dos arquivos de dados do site, ou a planilha deles (um nome terminado em .ods; veja data export); vazio: os dados embutidos</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Choose a folder</source>
        <translation>Escolher uma pasta</translation>
    </message>
    <message>
        <source>Save is off until the file reads cleanly: correct it in a text editor, then press Reload.</source>
        <translation>Salvar fica desativado até o arquivo ser lido sem erros: corrija-o em um editor de texto e depois clique em Recarregar.</translation>
    </message>
    <message>
        <source>Open in Text Editor</source>
        <translation>Abrir no editor de texto</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Recarregar</translation>
    </message>
    <message>
        <source>Settings are read from and saved in %1</source>
        <translation>As configurações são lidas e salvas em %1</translation>
    </message>
    <message>
        <source>Settings are read from and saved in %1, which does not exist yet: Save creates it</source>
        <translation>As configurações são lidas e salvas em %1, que ainda não existe; ele será criado ao salvar</translation>
    </message>
    <message>
        <source>The settings file has a mistake; correct it, then press Reload.</source>
        <translation>O arquivo de configurações tem um erro; corrija-o e depois clique em Recarregar.</translation>
    </message>
    <message>
        <source>The settings file %1 has a mistake on line %2: %3</source>
        <translation>O arquivo de configurações %1 tem um erro na linha %2: %3</translation>
    </message>
    <message>
        <source>No program to open %1 was found; open it in a text editor.</source>
        <translation>Nenhum programa para abrir %1 foi encontrado; abra-o em um editor de texto.</translation>
    </message>
    <message>
        <source>Nothing was changed, so this still stands: %1</source>
        <translation>Nada foi alterado, então isto continua valendo: %1</translation>
    </message>
</context>
<context>
    <name>SiteData</name>
    <message>
        <source>out of memory</source>
        <translation>memória esgotada</translation>
    </message>
    <message>
        <source>a quote inside a field that does not begin with one, or text after a closing quote (a field holding a quote is written "like ""this""")</source>
        <translation>aspas dentro de um campo que não começa com aspas, ou texto depois das aspas de fechamento (aspas dentro de um campo são dobradas, e o campo fica entre aspas: "um ""exemplo""")</translation>
    </message>
    <message>
        <source>a quoted field that is never closed</source>
        <translation>um campo entre aspas que nunca é fechado</translation>
    </message>
    <message>
        <source>cannot read: %1</source>
        <translation>não foi possível ler: %1</translation>
    </message>
    <message>
        <source>is empty</source>
        <translation>está vazio</translation>
    </message>
    <message>
        <source>cannot create the folder "%1"</source>
        <translation>não foi possível criar a pasta "%1"</translation>
    </message>
    <message>
        <source>%1 has no pages: %2</source>
        <translation>%1 não tem páginas: %2</translation>
    </message>
    <message>
        <source>there are no keyword rows</source>
        <translation>não há linhas de palavras-chave</translation>
    </message>
    <message>
        <source>it needs at least one place and one variant</source>
        <translation>é preciso pelo menos um lugar e uma variante</translation>
    </message>
    <message>
        <source>(built-in) </source>
        <translation>(embutido) </translation>
    </message>
    <message>
        <source>batches names %1, which is no batch of places; the batches that take places are %2</source>
        <translation>batches cita %1, que não é um lote de lugares; os lotes que usam lugares são %2</translation>
    </message>
    <message>
        <source>UTF-16 text, which is not read; save the file as "CSV UTF-8"</source>
        <translation>texto em UTF-16, que não é lido; salve o arquivo como "CSV UTF-8"</translation>
    </message>
    <message>
        <source>not UTF-8 text, so it was read as Windows-1252 (a spreadsheet's plain "CSV"); save it as "CSV UTF-8" to keep every character</source>
        <translation>não é texto UTF-8, por isso foi lido como Windows-1252 (o "CSV" simples de uma planilha); salve-o como "CSV UTF-8" para manter todos os caracteres</translation>
    </message>
    <message>
        <source>%1 was not checked: php is not on the PATH</source>
        <translation>%1 não foi verificado: php não está no PATH</translation>
    </message>
    <message>
        <source>cannot run %1 to check %2: %3</source>
        <translation>não é possível executar %1 para verificar %2: %3</translation>
    </message>
    <message>
        <source>%1 did not finish checking %2 within %3 s and was stopped</source>
        <translation>%1 não terminou de verificar %2 em %3 s e foi interrompido</translation>
    </message>
    <message>
        <source>%1 stopped abnormally checking %2</source>
        <translation>%1 parou de forma anormal ao verificar %2</translation>
    </message>
    <message>
        <source>exit status %1</source>
        <translation>código de saída %1</translation>
    </message>
    <message>
        <source>%1: php -l cannot parse the template: %2</source>
        <translation>%1: php -l não consegue analisar o modelo: %2</translation>
    </message>
    <message numerus="yes">
        <source>%Ln field(s), but %1 has %2 columns: %3</source>
        <translation>
            <numerusform>%Ln campo, mas %1 tem %2 colunas: %3</numerusform>
            <numerusform>%Ln campos, mas %1 tem %2 colunas: %3</numerusform>
        </translation>
    </message>
    <message>
        <source>missing; 'landing-pages data export DIR' writes a full set of data files to start from</source>
        <translation>não existe; 'landing-pages data export PASTA' grava um conjunto completo de arquivos de dados para começar</translation>
    </message>
    <message numerus="yes">
        <source>%1 in a column with no name in the header row; %2 has %3 column(s): %4</source>
        <translation>
            <numerusform>%1 em uma coluna sem nome na linha de cabeçalho; %2 tem %3 coluna: %4</numerusform>
            <numerusform>%1 em uma coluna sem nome na linha de cabeçalho; %2 tem %3 colunas: %4</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 takes the first %2 places of the place table, but only %3 place(s) name %1 in their batches</source>
        <translation>
            <numerusform>%1 usa os primeiros %2 lugares da tabela de lugares, mas só %3 lugar cita %1 em batches</numerusform>
            <numerusform>%1 usa os primeiros %2 lugares da tabela de lugares, mas só %3 lugares citam %1 em batches</numerusform>
        </translation>
    </message>
    <message>
        <source>not text: it begins with NUL bytes, as a file filled with zeros does (a copy or a disk that failed)</source>
        <translation>não é texto: começa com bytes NUL, como um arquivo cheio de zeros (de uma cópia ou de um disco que falhou)</translation>
    </message>
    <message>
        <source>byte %1 is not UTF-8, though the file begins with the UTF-8 byte-order mark; correct it, or save the file as UTF-8 ("CSV UTF-8" in a spreadsheet)</source>
        <translation>o byte %1 não é UTF-8, embora o arquivo comece com a marca de ordem de bytes do UTF-8; corrija-o ou salve o arquivo como UTF-8 ("CSV UTF-8" na planilha)</translation>
    </message>
    <message>
        <source>byte %1 is not UTF-8, though the file holds UTF-8 text elsewhere, so it is not read as Windows-1252 either; correct it, or save the file as UTF-8 ("CSV UTF-8" in a spreadsheet)</source>
        <translation>o byte %1 não é UTF-8, embora o arquivo tenha texto UTF-8 em outros pontos, por isso também não é lido como Windows-1252; corrija-o ou salve o arquivo como UTF-8 ("CSV UTF-8" na planilha)</translation>
    </message>
    <message>
        <source>no such folder; 'landing-pages data export DIR' writes a full set of data files to start from</source>
        <translation>a pasta não existe; 'landing-pages data export PASTA' grava um conjunto completo de arquivos de dados para começar</translation>
    </message>
    <message>
        <source>it is %1, not a folder of data files</source>
        <translation>é %1, não uma pasta de arquivos de dados</translation>
    </message>
    <message numerus="yes">
        <source>%1 needs %2 for %3 new or bigger page(s), but only %4 is free in "%5"</source>
        <translation>
            <numerusform>%1 precisa de %2 para %3 página nova ou maior, mas só há %4 livre em "%5"</numerusform>
            <numerusform>%1 precisa de %2 para %3 páginas novas ou maiores, mas só há %4 livre em "%5"</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 makes %2 new page file(s), but only %3 more files fit in "%4"</source>
        <translation>
            <numerusform>%1 gera %2 arquivo de página novo, mas só cabem mais %3 arquivos em "%4"</numerusform>
            <numerusform>%1 gera %2 arquivos de página novos, mas só cabem mais %3 arquivos em "%4"</numerusform>
        </translation>
    </message>
    <message>
        <source>the record "%1" is damaged (%2); a run keeps what it still tells and puts the damaged file aside as "%3"</source>
        <translation>o registro "%1" está danificado (%2); uma execução mantém o que ele ainda diz e guarda o arquivo danificado à parte como "%3"</translation>
    </message>
    <message>
        <source>the record "%1" was damaged (%2); what it still told is kept, and the damaged file is kept as "%3"</source>
        <translation>o registro "%1" estava danificado (%2); o que ele ainda dizia foi mantido, e o arquivo danificado foi guardado como "%3"</translation>
    </message>
    <message>
        <source>%1, so the batch would not fit: a run stops before writing anything</source>
        <translation>%1, então o lote não caberia: a execução para antes de gravar qualquer coisa</translation>
    </message>
    <message>
        <source>cannot load the workbook module: %1</source>
        <translation>não foi possível carregar o módulo de planilhas: %1</translation>
    </message>
    <message>
        <source>cannot make the workbook %1: %2</source>
        <translation>não foi possível montar a planilha %1: %2</translation>
    </message>
    <message>
        <source>%1 %2 is a cell of type %3, not text, so the spreadsheet may have changed what was typed (007 into 7); make the column's cells text (Format Cells, Text) and type the value again</source>
        <translation>%1 %2 é uma célula do tipo %3, não texto, então o programa de planilhas pode ter mudado o que foi digitado (007 em 7); formate as células da coluna como texto (Formatar células, Texto) e digite o valor de novo</translation>
    </message>
    <message>
        <source>the cell</source>
        <translation>a célula</translation>
    </message>
    <message>
        <source>no such workbook; 'landing-pages data export FILE.ods' writes one of the built-in data to start from</source>
        <translation>planilha inexistente; 'landing-pages data export ARQUIVO.ods' grava uma com os dados embutidos para começar</translation>
    </message>
    <message>
        <source>not an OpenDocument spreadsheet (.ods) that can be read: %1</source>
        <translation>não é uma planilha OpenDocument (.ods) que se possa ler: %1</translation>
    </message>
    <message>
        <source>no sheet named %1; the workbook needs one for each of %2, as 'landing-pages data export FILE.ods' writes them</source>
        <translation>não há aba chamada %1; a planilha precisa de uma para cada um de %2, como 'landing-pages data export ARQUIVO.ods' as grava</translation>
    </message>
    <message>
        <source>sheet %1 has more rows than LibreOffice or Excel allow</source>
        <translation>a aba %1 tem mais linhas do que o LibreOffice ou o Excel permitem</translation>
    </message>
    <message>
        <source>a row has more columns than LibreOffice or Excel allow</source>
        <translation>uma linha tem mais colunas do que o LibreOffice ou o Excel permitem</translation>
    </message>
    <message>
        <source>a cell's text is too long</source>
        <translation>o texto de uma célula é longo demais</translation>
    </message>
    <message>
        <source>not a zip archive (zip error %1)</source>
        <translation>não é um arquivo zip (erro zip %1)</translation>
    </message>
    <message>
        <source>it holds no content.xml</source>
        <translation>não contém content.xml</translation>
    </message>
    <message>
        <source>cannot unpack content.xml (zip error %1)</source>
        <translation>não foi possível descompactar content.xml (erro zip %1)</translation>
    </message>
    <message>
        <source>the header row is missing; it must name the columns %1, in any order</source>
        <translation>falta a linha de cabeçalho; ela deve nomear as colunas %1, em qualquer ordem</translation>
    </message>
    <message>
        <source>the header row names %1 twice, in columns %2 and %3</source>
        <translation>a linha de cabeçalho traz %1 duas vezes, nas colunas %2 e %3</translation>
    </message>
    <message numerus="yes">
        <source>%Ln more</source>
        <translation><numerusform>mais %Ln</numerusform><numerusform>mais %Ln</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>ignored %Ln column(s) the program does not read: %1</source>
        <translation><numerusform>%Ln coluna que o programa não lê foi ignorada: %1</numerusform><numerusform>%Ln colunas que o programa não lê foram ignoradas: %1</numerusform></translation>
    </message>
    <message>
        <source>%1 (is %2 meant as %1?)</source>
        <translation>%1 (%2 seria %1?)</translation>
    </message>
    <message numerus="yes">
        <source>the header row lacks %Ln column(s), %1; the row is %2</source>
        <translation><numerusform>falta %Ln coluna na linha de cabeçalho, %1; a linha é %2</numerusform><numerusform>faltam %Ln colunas na linha de cabeçalho, %1; a linha é %2</numerusform></translation>
    </message>
</context>
<context>
    <name>Sitemap</name>
    <message>
        <source>cannot remove the old part "%1": %2</source>
        <translation>não foi possível remover a parte antiga "%1": %2</translation>
    </message>
    <message>
        <source>it is not valid in the file system's encoding</source>
        <translation>não é válido na codificação do sistema de arquivos</translation>
    </message>
    <message>
        <source>it must name a folder</source>
        <translation>precisa indicar uma pasta</translation>
    </message>
    <message>
        <source>it must name an existing folder: </source>
        <translation>precisa indicar uma pasta existente: </translation>
    </message>
    <message>
        <source>cannot read the old sitemap "%1": %2</source>
        <translation>não foi possível ler o sitemap antigo "%1": %2</translation>
    </message>
    <message>
        <source>Invalid SiteRoot %1 (%2): %3</source>
        <translation>SiteRoot inválido %1 (%2): %3</translation>
    </message>
    <message numerus="yes">
        <source>the address of "%1" has %2 character(s), more than the %3 a sitemap takes; it is left out of sitemap.xml</source>
        <translation>
            <numerusform>o endereço de "%1" tem %2 caractere, mais que os %3 que um sitemap aceita; ele fica fora do sitemap.xml</numerusform>
            <numerusform>o endereço de "%1" tem %2 caracteres, mais que os %3 que um sitemap aceita; ele fica fora do sitemap.xml</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>the address of "%1" has %2 character(s), more than the %3 a sitemap takes; sitemap.txt lists it all the same</source>
        <translation>
            <numerusform>o endereço de "%1" tem %2 caractere, mais que os %3 que um sitemap aceita; o sitemap.txt o lista mesmo assim</numerusform>
            <numerusform>o endereço de "%1" tem %2 caracteres, mais que os %3 que um sitemap aceita; o sitemap.txt o lista mesmo assim</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 more page(s) have addresses over %2 characters</source>
        <translation>
            <numerusform>mais %1 página tem endereço com mais de %2 caracteres</numerusform>
            <numerusform>mais %1 páginas têm endereços com mais de %2 caracteres</numerusform>
        </translation>
    </message>
    <message>
        <source>the sitemap record "%1" was read as empty (%2): every file named like a sitemap part beside it is left alone as yours</source>
        <translation>o registro do sitemap "%1" foi lido como vazio (%2): todo arquivo ao lado dele com nome de parte do sitemap é mantido como seu</translation>
    </message>
    <message>
        <source>cannot use the sitemap record "%1": %2</source>
        <translation>não foi possível usar o registro do sitemap "%1": %2</translation>
    </message>
    <message>
        <source>it is damaged</source>
        <translation>ele está danificado</translation>
    </message>
    <message>
        <source>The sitemap needs "%1" for a part, and that file is not one this program wrote, or it was changed since: it is left alone and nothing was written (move it away to let the sitemap take its name)</source>
        <translation>O sitemap precisa de "%1" para uma parte, e esse arquivo não foi gravado por este programa, ou foi alterado desde então: ele foi mantido e nada foi gravado (mova-o para outro lugar para que o sitemap use esse nome)</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Settings…</source>
        <translation>Configurações…</translation>
    </message>
    <message>
        <source>About landing-pages</source>
        <translation>Sobre o landing-pages</translation>
    </message>
    <message numerus="yes">
        <source>%1 written to %2</source>
        <translation>
            <numerusform>%1 gravada em %2</numerusform>
            <numerusform>%1 gravadas em %2</numerusform>
        </translation>
    </message>
    <message>
        <source>landing-pages %1

Writes the landing pages and the sitemap of a country-property web site.

Copyright The landing-pages authors. Released under the MIT licence.</source>
        <translation>landing-pages %1

Grava as páginas de destino e o sitemap de um site de imóveis rurais.

Copyright dos autores do landing-pages. Distribuído sob a licença MIT.</translation>
    </message>
    <message>
        <source>Settings saved in %1</source>
        <translation>Configurações salvas em %1</translation>
    </message>
    <message>
        <source>Sitemap not written: %1</source>
        <translation>Sitemap não gravado: %1</translation>
    </message>
    <message numerus="yes">
        <source>Sitemap: %1 listed in %2</source>
        <translation>
            <numerusform>Sitemap: %1 listada em %2</numerusform>
            <numerusform>Sitemap: %1 listadas em %2</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 to %2: %3 written, %4 unchanged</source>
        <translation>%1 em %2 (gravadas: %3; sem alteração: %4)</translation>
    </message>
    <message>
        <source>Stopped after %1: %2</source>
        <translation>Parou depois de %1: %2</translation>
    </message>
    <message>
        <source>Waiting for another run in %1 to finish</source>
        <translation>Aguardando o fim de outra execução em %1</translation>
    </message>
    <message>
        <source>Out of memory; the work was stopped.</source>
        <translation>Memória esgotada; o trabalho foi interrompido.</translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more, under Show Details</source>
        <translation>
            <numerusform>e mais %Ln, em Mostrar detalhes</numerusform>
            <numerusform>e mais %Ln, em Mostrar detalhes</numerusform>
        </translation>
    </message>
    <message>
        <source>Page Folder Status</source>
        <translation>Situação da pasta de páginas</translation>
    </message>
    <message>
        <source>Pages in %1</source>
        <translation>Páginas em %1</translation>
    </message>
    <message>
        <source>Writing pages to %1: %2 of %3</source>
        <translation>Gravando páginas em %1: %2 de %3</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Settings read from %1</source>
        <translation>Configurações lidas de %1</translation>
    </message>
    <message>
        <source>Set SiteRoot in the settings (%1)</source>
        <translation>Defina SiteRoot nas configurações (%1)</translation>
    </message>
    <message>
        <source>The settings are the built-in examples: press Ctrl+, to set them.</source>
        <translation>Você ainda está usando as configurações de exemplo. Pressione Ctrl+vírgula para configurar o seu site.</translation>
    </message>
    <message>
        <source>no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); run it as 'xvfb-run -a landing-pages', or use the command line: landing-pages --help</source>
        <translation>não há tela onde abrir a janela (DISPLAY e WAYLAND_DISPLAY não estão definidas); execute como 'xvfb-run -a landing-pages' ou use a linha de comando: landing-pages --help</translation>
    </message>
    <message numerus="yes">
        <source>%1 page(s)</source>
        <translation>
            <numerusform>%1 página</numerusform>
            <numerusform>%1 páginas</numerusform>
        </translation>
    </message>
    <message>
        <source>Publish Site</source>
        <translation>Publicar o site</translation>
    </message>
    <message>
        <source>Publish Site (Dry Run)</source>
        <translation>Publicar o site (simulação)</translation>
    </message>
    <message numerus="yes">
        <source>Publishing to %1: %2 of %3 file(s) sent</source>
        <translation>
            <numerusform>Publicando em %1: %2 de %3 arquivo enviado</numerusform>
            <numerusform>Publicando em %1: %2 de %3 arquivos enviados</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting for another publish to %1 to finish</source>
        <translation>Aguardando o fim de outra publicação em %1</translation>
    </message>
    <message>
        <source>Not published: %1</source>
        <translation>Nada publicado: %1</translation>
    </message>
    <message>
        <source>Set PublishUrl in the settings (%1)</source>
        <translation>Defina PublishUrl nas configurações (%1)</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Write One Page…</source>
        <translation>Gravar uma página…</translation>
    </message>
    <message>
        <source>Write Sitemap (sitemap.txt)</source>
        <translation>Gravar o sitemap (sitemap.txt)</translation>
    </message>
    <message>
        <source>Write XML Sitemap into SiteRoot</source>
        <translation>Gravar o sitemap XML em SiteRoot</translation>
    </message>
    <message>
        <source>XML Sitemap (Dry Run)</source>
        <translation>Sitemap XML (simulação)</translation>
    </message>
    <message>
        <source>Choose Page Folder…</source>
        <translation>Escolher a pasta de páginas…</translation>
    </message>
    <message>
        <source>Choose Data Folder…</source>
        <translation>Escolher a pasta de dados…</translation>
    </message>
    <message>
        <source>Export Built-in Data…</source>
        <translation>Exportar os dados embutidos…</translation>
    </message>
    <message>
        <source>folder chooser</source>
        <translation>seletor de pastas</translation>
    </message>
    <message>
        <source>Page Folder</source>
        <translation>Pasta de páginas</translation>
    </message>
    <message>
        <source>PageFolder set to %1 in %2; until the window is closed, pages go to %3, as -C says</source>
        <translation>PageFolder definida como %1 em %2; até a janela ser fechada, as páginas vão para %3, como diz o -C</translation>
    </message>
    <message>
        <source>Pages now go to %1 (PageFolder, saved in %2)</source>
        <translation>Agora as páginas vão para %1 (PageFolder, salva em %2)</translation>
    </message>
    <message>
        <source>Data Folder</source>
        <translation>Pasta de dados</translation>
    </message>
    <message>
        <source>DataFolder was left as it was; the window's Export Built-in Data (%1) runs data export.</source>
        <translation>DataFolder não foi alterada; na janela, Exportar os dados embutidos (%1) faz o mesmo que data export.</translation>
    </message>
    <message>
        <source>DataFolder set to %1 in %2; until the window is closed, the data comes from %3, as --data says</source>
        <translation>DataFolder definida como %1 em %2; até a janela ser fechada, os dados vêm de %3, como diz o --data</translation>
    </message>
    <message>
        <source>The data now comes from %1 (DataFolder, saved in %2)</source>
        <translation>Agora os dados vêm de %1 (DataFolder, salva em %2)</translation>
    </message>
    <message>
        <source>Dry run: the sitemap in %1 would list %2; nothing was written</source>
        <translation>Simulação: o sitemap em %1 listaria %2; nada foi gravado</translation>
    </message>
    <message>
        <source>Page %1 in %2 was left as it was: it holds this page already</source>
        <translation>A página %1 em %2 foi mantida: ela já tem este conteúdo</translation>
    </message>
    <message>
        <source>Page %1 written to %2</source>
        <translation>Página %1 gravada em %2</translation>
    </message>
    <message>
        <source>Export Built-in Data</source>
        <translation>Exportar os dados embutidos</translation>
    </message>
    <message>
        <source>%1 already holds %2. Replace them with the built-in data? Whatever was changed in them is lost.</source>
        <translation>%1 já tem %2. Substituí-los pelos dados embutidos? O que foi alterado neles será perdido.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Nothing was exported; %1 was left as it was</source>
        <translation>Nada foi exportado; %1 ficou como estava</translation>
    </message>
    <message>
        <source>Nothing was exported: %1</source>
        <translation>Nada foi exportado: %1</translation>
    </message>
    <message>
        <source>Stopped after writing %1 to %2: %3</source>
        <translation>Parou depois de gravar %1 em %2: %3</translation>
    </message>
    <message>
        <source>The built-in data written to %1: %2</source>
        <translation>Dados embutidos gravados em %1: %2</translation>
    </message>
    <message>
        <source>Batch %1…</source>
        <translation>Lote %1…</translation>
    </message>
    <message>
        <source>Still at work: %1

Stop now and close the window? What is done so far is kept.</source>
        <translation>Ainda trabalhando: %1

Parar agora e fechar a janela? O que já foi feito é mantido.</translation>
    </message>
    <message>
        <source>Keep Working</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation>Parar e fechar</translation>
    </message>
    <message>
        <source>Previewing pages in %1: %2 of %3</source>
        <translation>Simulando páginas em %1: %2 de %3</translation>
    </message>
    <message>
        <source>%1, %2 left</source>
        <translation>%1, faltam %2</translation>
    </message>
    <message>
        <source>The pages will go to the folder
%1
and carry the credit link
%2
which is the built-in example, not your site's.

Set your site's link first?</source>
        <translation>As páginas serão gravadas na pasta
%1
e levarão o link de créditos
%2
que é o exemplo embutido, e não o do seu site.

Definir antes o link do seu site?</translation>
    </message>
    <message>
        <source>&amp;Set It Now…</source>
        <translation>&amp;Definir agora…</translation>
    </message>
    <message>
        <source>&amp;Write Anyway</source>
        <translation>&amp;Gravar mesmo assim</translation>
    </message>
    <message>
        <source>Nothing was written: the credit link is still the built-in example.</source>
        <translation>Nada foi gravado: o link de créditos ainda é o exemplo embutido.</translation>
    </message>
    <message>
        <source>Cancelled: nothing was written.</source>
        <translation>Cancelado: nada foi gravado.</translation>
    </message>
    <message numerus="yes">
        <source>%1; removed %Ln page(s) that %2 no longer makes</source>
        <translation>
            <numerusform>%1; %Ln página que o lote %2 não gera mais foi removida</numerusform>
            <numerusform>%1; %Ln páginas que o lote %2 não gera mais foram removidas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1; kept %Ln page(s) edited since %2 wrote them</source>
        <translation>
            <numerusform>%1; %Ln página editada depois que o lote %2 a gravou foi mantida</numerusform>
            <numerusform>%1; %Ln páginas editadas depois que o lote %2 as gravou foram mantidas</numerusform>
        </translation>
    </message>
    <message>
        <source>Preview cancelled: nothing was written.</source>
        <translation>Simulação cancelada: nada foi gravado.</translation>
    </message>
    <message>
        <source>No preview: %1</source>
        <translation>Simulação não feita: %1</translation>
    </message>
    <message numerus="yes">
        <source>%1, first %Ln place(s)</source>
        <translation>
            <numerusform>%1, primeiro %Ln lugar</numerusform>
            <numerusform>%1, primeiros %Ln lugares</numerusform>
        </translation>
    </message>
    <message>
        <source>To be removed: %1</source>
        <translation>A remover: %1</translation>
    </message>
    <message>
        <source>No longer made, left in place: %1</source>
        <translation>Não geradas mais, mantidas: %1</translation>
    </message>
    <message>
        <source>New: %1</source>
        <translation>Novas: %1</translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <translation>Alteradas: %1</translation>
    </message>
    <message>
        <source>Unchanged: %1</source>
        <translation>Sem alteração: %1</translation>
    </message>
    <message>
        <source>Edited since written, left in place: %1</source>
        <translation>Editadas depois de gravadas, mantidas: %1</translation>
    </message>
    <message>
        <source>Preview of %1 in %2: %3 new, %4 changed, %5 unchanged, %6 to remove. Nothing was written.</source>
        <translation>Simulação de %1 em %2 (novas: %3; alteradas: %4; sem alteração: %5; a remover: %6). Nada foi gravado.</translation>
    </message>
    <message>
        <source>Preview of %1 in %2: %3 new, %4 changed, %5 unchanged, %6 no longer made. Nothing was written.</source>
        <translation>Simulação de %1 em %2 (novas: %3; alteradas: %4; sem alteração: %5; não geradas mais: %6). Nada foi gravado.</translation>
    </message>
    <message>
        <source>Preview of batch %1 in %2. Nothing was written.</source>
        <translation>Simulação do lote %1 em %2. Nada foi gravado.</translation>
    </message>
    <message>
        <source>The pages' names are under Show Details.</source>
        <translation>Os nomes das páginas estão em Mostrar detalhes.</translation>
    </message>
    <message numerus="yes">
        <source>Batch %1 will remove %Ln page(s) from %2 that it no longer makes:</source>
        <translation>
            <numerusform>O lote %1 vai remover de %2 %Ln página que ele não gera mais:</numerusform>
            <numerusform>O lote %1 vai remover de %2 %Ln páginas que ele não gera mais:</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove and Write</source>
        <translation>Remover e gravar</translation>
    </message>
    <message>
        <source>Cancelled: nothing was written or removed.</source>
        <translation>Cancelado: nada foi gravado nem removido.</translation>
    </message>
    <message>
        <source>Nothing was written to %1: %2</source>
        <translation>Nada foi gravado em %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%1 was read as Windows-1252: save it as "CSV UTF-8"</source>
        <translation>
            <numerusform>%1 foi lido como Windows-1252: salve-o como "CSV UTF-8"</numerusform>
            <numerusform>%1 foram lidos como Windows-1252: salve-os como "CSV UTF-8"</numerusform>
        </translation>
    </message>
    <message>
        <source>Publish Site, Checking the Server</source>
        <translation>Publicar o site, conferindo o servidor</translation>
    </message>
    <message>
        <source>Publish Site and Remove Old Files…</source>
        <translation>Publicar o site e remover arquivos antigos…</translation>
    </message>
    <message numerus="yes">
        <source>Publishing will remove %Ln file(s) from %1 that this program sent there and whose page is gone here:</source>
        <translation>
            <numerusform>A publicação vai remover %Ln arquivo de %1 que este programa enviou e cuja página não existe mais aqui:</numerusform>
            <numerusform>A publicação vai remover %Ln arquivos de %1 que este programa enviou e cujas páginas não existem mais aqui:</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove and Publish</source>
        <translation>Remover e publicar</translation>
    </message>
    <message>
        <source>Cancelled: nothing was sent or removed.</source>
        <translation>Cancelado: nada foi enviado nem removido.</translation>
    </message>
</context>
</TS>