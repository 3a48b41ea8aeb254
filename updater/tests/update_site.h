/*
 * Gives each test a temporary folder tree and its own loopback server, from which a run can
 * download and install a package. Publish builds a ZIP and passes its bytes to PublishBytes, which
 * serves them beside a page holding the date, the link and, unless left out, the checksum.
 * Environment and FixedRun give a run its addresses and folders, and Installed reads back the
 * result. The site must outlive the runs made from it: their environment points to its HTTP
 * client, and its destructor deletes the folders.
 */
#pragma once

// A maker's web site on loopback for the updater's tests: index.htm with the
// tags of program 7 (code "kovra"), the package it names, and an install
// folder in a temporary root that the run updates.

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "http/curl_http_client.h"
#include "http/testing/local_http_server.h"
#include "updater/libzip_reader.h"
#include "updater/package_file.h"
#include "updater/renovel.h"
#include "updater/testing/package_maker.h"

namespace kovra::updater::testing {

class UpdateSite {
  public:
    enum class Checksum { Right, Wrong, None };

    UpdateSite() {
        // The process id separates test processes running at once and the counter separates sites
        // within one process: the first site of process 4321 gets kovra-renovel-4321-1.
        root_ = std::filesystem::temp_directory_path() /
                ("kovra-renovel-" + std::to_string(getpid()) + "-" + std::to_string(++counter_));
        // A process that died earlier with the same id may have left this folder behind, and
        // Installed would report its files too.
        std::filesystem::remove_all(root_);
        install_ = root_ / "instalado";
        std::filesystem::create_directories(install_);
        // Known bytes for both outcomes: "velho" changes if a package member named kovra was
        // installed, while "fica" shows that a file outside the package was left alone.
        WriteBytes(install_ / "kovra", "velho");
        WriteBytes(install_ / "proprio.ini", "fica");
    }
    ~UpdateSite() { std::filesystem::remove_all(root_); }

    // Publishes a package made of members as kovra_<six>.exe.
    void Publish(const std::vector<PackageMember>& members, Checksum checksum = Checksum::Right,
                 const std::string& six = "a1b2c3") {
        const std::filesystem::path file = root_ / "feito.zip";
        WritePackage(file, members);
        PublishBytes(ReadBytes(file), checksum, six);
    }

    // Takes the bytes as they are, without parsing them, so a test can also serve something that
    // is not a ZIP.
    void PublishBytes(const std::string& bytes, Checksum checksum = Checksum::Right,
                      const std::string& six = "a1b2c3") {
        std::string page =
            "<HTML><BODY><TABLE>\r\n<TR><TD ID=\"KOVRAATUALIZACAO\">15/12/2026 - "
            "10:30</TD></TR>\r\n"
            "<TR><TD><A HREF=\"kovra_" +
            six + ".exe\">Kovra</A></TD></TR>\r\n";
        if (checksum != Checksum::None) {
            // The wrong sum is still a well-formed SHA-256, that of the bytes plus one "x", so a
            // refusal comes from the mismatch and not from the sum's format.
            const std::string sum =
                checksum == Checksum::Right ? Sha256Hex(bytes) : Sha256Hex(bytes + "x");
            page += "<TR><TD ID=\"KOVRAATUALIZACAOSHA256\">" + sum + "</TD></TR>\r\n";
        }
        page += "</TABLE></BODY></HTML>\r\n";
        server_.Serve("/qv/index.htm", page);
        server_.Serve("/qv/kovra_" + six + ".exe", bytes);
    }

    RenovelEnvironment Environment(const std::string& ownFile = "/usr/bin/Renovel") {
        RenovelEnvironment environment;
        environment.Http = &http_;
        environment.NewZipReader = [] { return std::make_unique<LibzipReader>(); };
        environment.Site.SiteAddress = server_.Url("/qv");
        // Both default folders lie under root_, so whatever is written there goes away with the
        // site.
        environment.Site.UpdateFolder = (root_ / "qvc").string();
        environment.Site.UpdateFolderHigh = (root_ / "duvozizi").string();
        environment.OwnFile = ownFile;
        environment.PackageLists = root_ / "dpkg-info";
        return environment;
    }

    // Program 7 into the install folder, both fixed (as "Renovel 7 <folder>").
    RenovelRunSettings FixedRun() const {
        RenovelRunSettings run;
        run.Programa = 7;
        run.ProgramaFixo = true;
        run.CriarAtalho = false;
        run.Destino = install_.string();
        run.DestinoFixo = true;
        return run;
    }

    // Every file under the install folder with its bytes.
    std::map<std::string, std::string> Installed() const {
        // Keys are relative to the install folder, as in "sub/file". Dot files are included, but
        // folders are not, so an empty folder leaves no trace here.
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(install_)) {
            if (entry.is_regular_file()) {
                files[std::filesystem::relative(entry.path(), install_).string()] =
                    ReadBytes(entry.path());
            }
        }
        return files;
    }

    testing_support::LocalHttpServer& Server() { return server_; }
    const std::filesystem::path& Root() const { return root_; }
    const std::filesystem::path& Install() const { return install_; }

  private:
    static inline int counter_ = 0;
    testing_support::LocalHttpServer server_;
    CurlHttpClient http_;
    std::filesystem::path root_;
    std::filesystem::path install_;
};

}  // namespace kovra::updater::testing
