// Renovel's run without its window, against a maker's site on loopback: a
// whole update, the program started for its shortcut, each failure with its
// message, and the install folder untouched whenever the run stops.
#include "updater/renovel.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "foundation/event_pump.h"
#include "foundation/testing/recording_message_port.h"
#include "updater/tests/update_site.h"

namespace kovra::updater {
namespace {

using testing::PackageMember;
using testing::UpdateSite;
using Checksum = UpdateSite::Checksum;

// Drives a whole tRenovel run by pressing its buttons, then compares messages, state, captions and
// installed files. The first press checks the folder, reads the page, downloads and checks the
// package and selects its members; the second extracts them. Estado is 0 when idle, 1 and 2 while
// the page and the package are handled, and 3 when ready to extract. UpdateSite supplies the page,
// the package, the install folder and the run settings. A site has to be published before the
// press that reads it.
const std::string kLoading = "Carregando p\xE1gina HTML.";
// The text carries the package name and date read from the page, so it also shows that both were
// read correctly.
const std::string kDownloading =
    "Carregando arquivo de atualizacao (kovra_a1b2c3.exe 15/12/2026 - 10:30).";
const std::string kMustBeClosed =
    "O programa a ser atualizado necessita estar fechado em TODAS as m\xE1quinas da rede (se "
    "existir).";
const std::string kClickUpdate =
    "Clique no bot\xE3o \"Atualizar\" para efetuar a descompacta\xE7\xE3o.";

class RenovelTest : public ::testing::Test {
  protected:
    // Three members, one of them the folder bin/, which counts in the "3 Arquivos selecionados"
    // message.
    std::vector<PackageMember> GoodPackage() const {
        return {{"kovra", "novo kovra", 0755}, {"bin/", ""}, {"bin/Renovel", "novo renovel", 0755}};
    }

    // The order of these fields matters: the port is built before the scope that installs it and
    // destroyed after it, so the installed port outlives its use.
    RecordingMessagePort messages_;
    ScopedMessagePort useMessages_{messages_};
    UpdateSite site_;
};

TEST_F(RenovelTest, AWholeUpdateOfAFixedProgramAndFolder) {
    site_.Publish(GoodPackage());
    tRenovel run(site_.Environment(), site_.FixedRun());
    EXPECT_EQ(run.Messages(),
              (std::vector<std::string>{"Clique no bot\xE3o \"Iniciar\" para come\xE7"
                                        "ar o processo de atualiza\xE7\xE3o.",
                                        ""}));
    EXPECT_FALSE(run.ProgramInputsEnabled());
    EXPECT_FALSE(run.FolderInputsEnabled());

    // This one press goes from idle to ready, with no event loop needed: the messages can be
    // compared as soon as it returns.
    run.PressFirstButton();
    EXPECT_EQ(run.Messages(),
              (std::vector<std::string>{kLoading, kDownloading, "Download completo.",
                                        "3 Arquivos selecionados para descompacta\xE7\xE3o.", "",
                                        kMustBeClosed, kClickUpdate}));
    EXPECT_EQ(run.Estado(), 3);
    EXPECT_EQ(run.LastUpdateDate(), " 15/12/2026 - 10:30");
    EXPECT_EQ(run.FirstButtonCaption(), "&Atualizar");
    EXPECT_TRUE(run.FirstButtonEnabled());
    EXPECT_TRUE(run.FirstButtonFocused());
    ASSERT_TRUE(run.Package().Exists());
    const auto localPackage = run.Package().File();
    EXPECT_EQ(localPackage.filename(), "kovraarquivoatualizacao.exe");
    // Being ready means downloaded and selected only; the old program is still in place until the
    // second press.
    EXPECT_EQ(site_.Installed()["kovra"], "velho");

    run.PressFirstButton();
    const auto installed = site_.Installed();
    EXPECT_EQ(installed.at("kovra"), "novo kovra");
    EXPECT_EQ(installed.at("bin/Renovel"), "novo renovel");
    // This file is not in the package, so the update must leave it alone.
    EXPECT_EQ(installed.at("proprio.ini"), "fica");
    const std::vector<std::string> tail(run.Messages().end() - 3, run.Messages().end());
    EXPECT_EQ(tail, (std::vector<std::string>{"", "OK. Descompacta\xE7\xE3o efetuada com sucesso.",
                                              "Clique no bot\xE3o \"Fechar\"."}));
    EXPECT_TRUE(run.Terminado());
    EXPECT_EQ(run.FirstButtonCaption(), "&Fechar");
    EXPECT_FALSE(run.CancelButtonVisible());
    EXPECT_TRUE(run.Status().empty());
    // The path was copied earlier because the run drops its package after a successful extraction.
    EXPECT_FALSE(std::filesystem::exists(localPackage));
    EXPECT_TRUE(messages_.Entries().empty());

    // The same button now closes: once Terminado holds, a press asks for closing instead of
    // starting again.
    run.PressFirstButton();
    EXPECT_TRUE(run.CloseRequested());
}

TEST_F(RenovelTest, AFreeProgramStartsTheUpdatedProgramForItsShortcutAndReturnsToIdle) {
    // The new "program" is a script that writes down its working folder and its arguments, which
    // makes the start visible from outside.
    site_.Publish({{"kovra", "#!/bin/sh\necho \"$PWD $*\" > iniciado.txt\n", 0755}});
    RenovelRunSettings run = site_.FixedRun();
    // With ProgramaFixo off, success leads back to idle for another program, where a fixed program
    // would end in Terminado.
    run.ProgramaFixo = false;
    run.CriarAtalho = true;
    tRenovel renovel(site_.Environment(), run);
    renovel.PressFirstButton();
    renovel.PressFirstButton();
    const std::vector<std::string> tail(renovel.Messages().end() - 6, renovel.Messages().end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "", "OK. Descompacta\xE7\xE3o efetuada com sucesso.", "",
                        "Selecione um novo programa a atualizar e clique no bot\xE3o \"Iniciar\",",
                        "ou clique no bot\xE3o \"Cancelar\" para encerrar.", ""}));
    EXPECT_EQ(renovel.Estado(), 0);
    EXPECT_EQ(renovel.FirstButtonCaption(), "&Iniciar");
    EXPECT_TRUE(renovel.ProgramInputsEnabled());
    // Just the program was set free; the folder is still fixed by FixedRun, so its inputs stay
    // disabled.
    EXPECT_FALSE(renovel.FolderInputsEnabled());
    const auto started = site_.Install() / "iniciado.txt";
    // The started program writes one line; wait for all of it.
    std::string line;
    // The file may not exist yet or may be half written, so the loop waits for the closing
    // newline, for at most 1000 x 10 ms, about 10 seconds plus the reads.
    for (int i = 0; i < 1000 && (line.empty() || line.back() != '\n'); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        line = testing::ReadBytes(started);
    }
    // The program starts inside the install folder with the single argument -atalho.
    EXPECT_EQ(line, site_.Install().string() + " -atalho\n");
}

TEST_F(RenovelTest, AProgramThatCannotBeStartedIsReportedAsInformation) {
    site_.Publish({{"leiame.txt", "sem programa"}});
    // The package brings no kovra and the installed one is deleted, so extraction succeeds but
    // there is nothing to start.
    std::filesystem::remove(site_.Install() / "kovra");
    RenovelRunSettings run = site_.FixedRun();
    run.CriarAtalho = true;
    tRenovel renovel(site_.Environment(), run);
    renovel.PressFirstButton();
    renovel.PressFirstButton();
    EXPECT_EQ(messages_.KindsAndTexts(),
              (std::vector<std::string>{
                  "I:Erro ao executar aplica\xE7\xE3o para cria\xE7\xE3o do atalho.\r"
                  "Arquivo especificado n\xE3o encontrado"}));
    // The update itself was done, so the failed start does not keep the run from finishing.
    EXPECT_TRUE(renovel.Terminado());
}

// Failures before extraction: the message, the state the run stays in, and
// the install folder as it was.
TEST_F(RenovelTest, FailuresBeforeExtractionLeaveTheInstallAsItWas) {
    // Taken from the fixture's site but compared below with a new site for each case; this works
    // because a new site starts with the same installed files.
    const auto before = site_.Installed();
    std::string good;
    {
        const auto file = site_.Root() / "bom.zip";
        // The package is written to disk and read back as bytes so that the cases can cut it or
        // serve it in part.
        testing::WritePackage(file, GoodPackage());
        good = testing::ReadBytes(file);
    }
    const std::string structure = "Erro de Descompacta\xE7\xE3o. Processo Abortado. ";
    // Each case prepares a site with publish and gives the last message, the state and whether the
    // run is finished. Failures in state 2 come in both kinds: a bad download leaves terminado
    // false, a bad package structure makes it true.
    struct Case {
        const char* what;
        std::function<void(UpdateSite&)> publish;
        std::string last;
        int estado;
        bool terminado;
    } cases[] = {
        {"no page", [](UpdateSite&) {},
         "Arquivo para download n\xE3o identificado na p\xE1gina HTML. Processo abortado.", 1,
         true},
        {"no package behind the link",
         [&](UpdateSite& s) {
             s.PublishBytes(good);
             // The page still names the package, so the run gets past state 1 and fails on the
             // download.
             s.Server().Remove("/qv/kovra_a1b2c3.exe");
         },
         "ERRO n\xE3o esperado CARREGANDO arquivo de atualizacao (kovra_a1b2c3.exe 15/12/2026 - "
         "10:30).",
         2, false},
        {"truncated download",
         [&](UpdateSite& s) {
             s.PublishBytes(good);
             // Sends 100 bytes while announcing the full size, so a short body must count as a
             // failed download and not as a small package.
             s.Server().ServeTruncated("/qv/kovra_a1b2c3.exe", good.substr(0, 100), good.size());
         },
         "ERRO n\xE3o esperado CARREGANDO arquivo de atualizacao (kovra_a1b2c3.exe 15/12/2026 - "
         "10:30).",
         2, false},
        {"wrong checksum", [&](UpdateSite& s) { s.PublishBytes(good, Checksum::Wrong); },
         "ERRO arquivo de atualizacao (kovra_a1b2c3.exe 15/12/2026 - 10:30) difere do publicado na "
         "p\xE1gina HTML (SHA256). Processo abortado.",
         2, false},
        {"not a package",
         [](UpdateSite& s) { s.PublishBytes("MZ nada de zip aqui", Checksum::None); },
         structure + "Contagem de Membros # 3 : Erro de estrutura no arquivo ZIP", 2, true},
        {"corrupt package",
         [&](UpdateSite& s) { s.PublishBytes(good.substr(0, good.size() - 30), Checksum::Right); },
         structure + "Contagem de Membros # 3 : Erro de estrutura no arquivo ZIP", 2, true},
        {"../ member",
         [](UpdateSite& s) {
             // The kovra member alone would be fine; one path outside the folder refuses the whole
             // package, and nothing is extracted.
             s.Publish({{"kovra", "x", 0755}, {"../fora", "x"}});
         },
         structure + "Sele\xE7\xE3o dos Itens # 3 : Erro de estrutura no arquivo ZIP", 2, true},
        {"link member",
         [](UpdateSite& s) {
             // The last flag makes the member a link, with /etc/passwd as its target instead of
             // file content.
             s.Publish({{"kovra", "/etc/passwd", 0777, true}});
         },
         structure + "Sele\xE7\xE3o dos Itens # 3 : Erro de estrutura no arquivo ZIP", 2, true},
    };
    for (const Case& c : cases) {
        UpdateSite site;
        c.publish(site);
        tRenovel run(site.Environment(), site.FixedRun());
        run.PressFirstButton();
        ASSERT_FALSE(run.Messages().empty()) << c.what;
        EXPECT_EQ(run.Messages().back(), c.last) << c.what;
        EXPECT_EQ(run.Estado(), c.estado) << c.what;
        EXPECT_EQ(run.Terminado(), c.terminado) << c.what;
        EXPECT_EQ(run.FirstButtonCaption(), c.terminado ? "&Fechar" : "&Iniciar") << c.what;
        // An unfinished failure leaves the caption at Iniciar but the button disabled; a finished
        // one offers Fechar, enabled.
        EXPECT_EQ(run.FirstButtonEnabled(), c.terminado) << c.what;
        EXPECT_EQ(site.Installed(), before) << c.what;
        // Some cases stop after the package was saved, so closing has to remove it.
        run.Closing();
        EXPECT_FALSE(run.Package().Exists()) << c.what;
    }
    // These failures are told in the run's own message list; none goes to the platform's message
    // port.
    EXPECT_TRUE(messages_.Entries().empty());
}

TEST_F(RenovelTest, AFailedExtractionReturnsToReadyAndTheUserMayTryAgain) {
    const auto file = site_.Root() / "crc.zip";
    testing::WritePackage(file, {{"kovra", "conteudo novo", 0755, false, true}});
    std::string bytes = testing::ReadBytes(file);
    // Offset 38 is the ZIP local header's 30 fixed bytes, 5 for the name kovra and 3 more, the
    // fourth byte of the member's data. The XOR is sure to change it, so the stored CRC no longer
    // fits.
    bytes[30 + 5 + 3] ^= 0x55;
    // Published after the change, so the download check accepts these bytes and the error shows up
    // during extraction.
    site_.PublishBytes(bytes);
    const auto before = site_.Installed();
    tRenovel run(site_.Environment(), site_.FixedRun());
    run.PressFirstButton();
    run.PressFirstButton();
    const std::vector<std::string> tail(run.Messages().end() - 4, run.Messages().end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "Erro de Descompacta\xE7\xE3o. Processo Abortado. # 39 : # Erro de CRC", "",
                        kMustBeClosed, kClickUpdate}));
    // Back at 3 rather than 0: the user can press Atualizar again without a new download.
    EXPECT_EQ(run.Estado(), 3);
    EXPECT_EQ(run.FirstButtonCaption(), "&Atualizar");
    EXPECT_EQ(site_.Installed(), before);
}

TEST_F(RenovelTest, CancelDuringExtractionLeavesTheInstallAsItWas) {
    // Each member is 4 << 20 = 4,194,304 bytes, enough work for the event pump to be called
    // several times before extraction ends.
    site_.Publish(
        {{"kovra", std::string(4 << 20, 'k'), 0755}, {"renovel", std::string(4 << 20, 'r'), 0755}});
    const auto before = site_.Installed();
    tRenovel run(site_.Environment(), site_.FixedRun());
    run.PressFirstButton();
    ASSERT_EQ(run.Estado(), 3);
    int pumped = 0;
    CallbackEventPump pump([&] {
        // The cancel is pressed from inside PressFirstButton, while extraction is running. The
        // test for exactly 3 presses it once; the retry below counts on from 100 and so does not
        // cancel.
        if (++pumped == 3) run.PressCancelButton();
    });
    ScopedEventPump usePump(pump);
    run.PressFirstButton();
    // Fourth from the end, because a blank line and the two ready messages follow the error.
    EXPECT_EQ(run.Messages()[run.Messages().size() - 4],
              "Erro de Descompacta\xE7\xE3o. Processo Abortado. # 48 : # Opera\xE7\xE3o cancelada "
              "pelo Usu\xE1rio");
    EXPECT_EQ(run.Estado(), 3);
    // During extraction Cancel stops the work and not the window, unlike Cancel when idle.
    EXPECT_FALSE(run.CloseRequested());
    // Cancelling part way leaves no new or half-written file in the install folder.
    EXPECT_EQ(site_.Installed(), before);

    // Trying again after the cancel goes through.
    pumped = 100;
    run.PressFirstButton();
    EXPECT_EQ(site_.Installed().at("kovra"), std::string(4 << 20, 'k'));
}

TEST_F(RenovelTest, TheDestinationFolderIsCheckedBeforeAnythingIsRead) {
    site_.Publish(GoodPackage());
    RenovelRunSettings fixed = site_.FixedRun();
    fixed.Destino = (site_.Root() / "nao-existe").string();
    tRenovel invalid(site_.Environment(), fixed);
    invalid.PressFirstButton();
    EXPECT_EQ(messages_.KindsAndTexts(),
              (std::vector<std::string>{"E:Pasta destino de atualiza\xE7\xE3o inv\xE1lida."}));
    EXPECT_EQ(invalid.Estado(), 0);
    EXPECT_TRUE(invalid.FirstButtonEnabled());
    // No request for the page shows that the folder check comes before any network access.
    EXPECT_EQ(site_.Server().RequestCount("/qv/index.htm"), 0);

    RenovelRunSettings free = fixed;
    // The same missing folder is created when the user may choose it; a fixed one is refused as
    // invalid.
    free.DestinoFixo = false;
    tRenovel created(site_.Environment(), free);
    created.PressFirstButton();
    EXPECT_EQ(created.Messages()[0], "Pasta destino n\xE3o existe.");
    EXPECT_EQ(created.Messages()[1], "Pasta destino criada com sucesso.");
    EXPECT_EQ(created.Estado(), 3);
}

TEST_F(RenovelTest, UpdatingTheUpdatersOwnFolderKeepsTheUpdaterAndTheUnzipFiles) {
    site_.Publish({{"kovra", "novo", 0755},
                   {"DZIP32.DLL", "x"},
                   {"dunzip32.dll", "x"},
                   {"Renovel", "x", 0755}});
    // The argument is the updater's own program path, here inside the install folder, which is
    // what turns on the protection of its files.
    tRenovel run(site_.Environment((site_.Install() / "Renovel").string()), site_.FixedRun());
    run.PressFirstButton();
    // Of four members, Renovel and the two DLLs are left out whatever their case, so 4 - 3 = 1 is
    // selected. Index 3 follows the loading, downloading and download-complete messages.
    EXPECT_EQ(run.Messages()[3], "1 Arquivos selecionados para descompacta\xE7\xE3o.");
    run.PressFirstButton();
    const auto installed = site_.Installed();
    EXPECT_EQ(installed.at("kovra"), "novo");
    EXPECT_EQ(installed.count("Renovel"), 0u);
    EXPECT_EQ(installed.count("DZIP32.DLL"), 0u);
}

TEST_F(RenovelTest, CancelClosesOnlyWhenIdleOrReady) {
    site_.Publish(GoodPackage());
    tRenovel idle(site_.Environment(), site_.FixedRun());
    idle.PressCancelButton();
    EXPECT_TRUE(idle.CloseRequested());

    UpdateSite broken;
    broken.PublishBytes("x");
    // With the package gone, the press below ends in state 2, where Cancel must not ask for
    // closing.
    broken.Server().Remove("/qv/kovra_a1b2c3.exe");
    tRenovel downloading(broken.Environment(), broken.FixedRun());
    downloading.PressFirstButton();
    ASSERT_EQ(downloading.Estado(), 2);
    downloading.PressCancelButton();
    EXPECT_FALSE(downloading.CloseRequested());
}

// The run in a child process as the user "nobody" when the test runs as
// root, for whom every folder is writable; answers whether check held.
template <typename Check>
bool AsOrdinaryUser(Check check) {
    // Without root the permissions already apply, so the check can run in this process.
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, since after setuid the process may no longer change it. A failed
        // change exits with 2, so it counts as a failure and the check does not run as root.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child's memory is separate, so its exit status is the one answer that comes back; a
    // crash also counts as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(RenovelTest, FoldersItMustNotUpdateAreRefusedBeforeAnythingIsDownloaded) {
    site_.Publish(GoodPackage());
    const auto before = site_.Installed();
    const std::string folder = site_.Install().string();

    // A folder the package manager installed.
    std::filesystem::create_directories(site_.Root() / "dpkg-info");
    // The list names the install folder on a line of its own, and that is enough for the folder to
    // count as installed by the package.
    std::ofstream(site_.Root() / "dpkg-info" / "kovra.list") << "/.\n/opt\n" << folder << "\n";
    {
        tRenovel run(site_.Environment(), site_.FixedRun());
        run.PressFirstButton();
        const std::string refusal = "Pasta destino " + folder +
                                    " foi instalada pelo pacote kovra do sistema: atualize-a "
                                    "instalando o novo pacote (apt-get install ./kovra_<vers\xE3o>"
                                    ".deb), n\xE3o pelo Renovel.";
        // One message in total: the loading text is absent, so the run stopped before reading the
        // page.
        EXPECT_EQ(run.Messages(), std::vector<std::string>{refusal});
        EXPECT_EQ(messages_.KindsAndTexts(), std::vector<std::string>{"E:" + refusal});
        EXPECT_EQ(run.Estado(), 0);
        EXPECT_FALSE(run.Package().Exists());
    }
    // Without removing the list, the next run would stop at the package refusal and the permission
    // check would go untested.
    std::filesystem::remove(site_.Root() / "dpkg-info" / "kovra.list");

    // A folder this user cannot write (but may enter).
    std::filesystem::permissions(site_.Root(), std::filesystem::perms(0755));
    // Mode 0555 lets the user enter and list the folder but not write in it; the parent gets 0755
    // above so that it can be reached at all.
    std::filesystem::permissions(site_.Install(), std::filesystem::perms(0555));
    // The lambda returns its result instead of using EXPECT, because a failure recorded in a child
    // process would not reach this one.
    const bool refused = AsOrdinaryUser([&] {
        tRenovel run(site_.Environment(), site_.FixedRun());
        run.PressFirstButton();
        return run.Messages().size() == 1 &&
               run.Messages()[0] == "Pasta destino " + folder +
                                        " sem permiss\xE3o de grava\xE7\xE3o para este "
                                        "usu\xE1rio: escolha uma pasta sua ou pe\xE7"
                                        "a ao administrador da m\xE1quina." &&
               !run.Package().Exists();
    });
    // Write permission comes back before the checks, so the folder can be changed or removed again
    // afterwards.
    std::filesystem::permissions(site_.Install(), std::filesystem::perms(0755));
    EXPECT_TRUE(refused);
    EXPECT_EQ(site_.Installed(), before);
}

TEST_F(RenovelTest, ASecondRunWithThePublishedVersionInstalledSaysSoAndDownloadsNothing) {
    site_.Publish(GoodPackage());
    {
        tRenovel first(site_.Environment(), site_.FixedRun());
        first.PressFirstButton();
        first.PressFirstButton();
        // The last message is the one about Fechar, so the success text is next to last.
        ASSERT_EQ(first.Messages().end()[-2], "OK. Descompacta\xE7\xE3o efetuada com sucesso.");
    }
    tRenovel again(site_.Environment(), site_.FixedRun());
    again.PressFirstButton();
    // The page is read, because the comparison needs the published name and date, but the download
    // message does not follow.
    EXPECT_EQ(again.Messages(),
              (std::vector<std::string>{
                  kLoading,
                  "Programa j\xE1 atualizado: a vers\xE3o publicada (kovra_a1b2c3.exe "
                  "15/12/2026 - 10:30) \xE9 a instalada nesta pasta. Nada a atualizar."}));
    EXPECT_TRUE(again.Terminado());
    EXPECT_FALSE(again.Package().Exists());

    // A new package is downloaded again.
    site_.Publish(GoodPackage(), Checksum::Right, "d4e5f6");
    // The members are the same as before; the new package name alone is enough for a fresh
    // download.
    tRenovel newer(site_.Environment(), site_.FixedRun());
    newer.PressFirstButton();
    EXPECT_EQ(newer.Estado(), 3);
}

}  // namespace
}  // namespace kovra::updater
