// A certificate authority made for this test run, and a server certificate it signed for
// 127.0.0.1 and localhost, so that the test peers can speak TLS and the code under test
// checks them as it checks a real server (the CA file is handed over as a setting).
#pragma once

#include <string>

namespace zol::testing {

struct TestCertificate {
  std::string caFile;    // the CA certificate (PEM): what the client is told to trust
  std::string certPem;   // the server's certificate
  std::string keyPem;    // and its private key
  std::string otherCaFile;  // a second CA that did not sign the server certificate

  // Made once per process on first use; the files lie in a temporary folder that is
  // removed at exit.
  static const TestCertificate& get();
};

}  // namespace zol::testing
