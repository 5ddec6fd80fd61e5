#include "ui/about/BundledLicenses.h"

QList<BundledComponent> bundledLibraries()
{
    return {
        { QStringLiteral("Qt 6"), QStringLiteral("GNU Lesser General Public License v3.0 (LGPL-3.0)"),
            QStringLiteral("The Qt Company Ltd. and other contributors") },
        { QStringLiteral("QCoro"), QStringLiteral("MIT License"),
            QStringLiteral("Daniel Vrátil and contributors") },
        { QStringLiteral("QtKeychain"), QStringLiteral("BSD 3-Clause License"),
            QStringLiteral("Frank Osterfeld and contributors") },
        { QStringLiteral("OpenSSL"), QStringLiteral("Apache License 2.0"),
            QStringLiteral("The OpenSSL Project Authors") },
        { QStringLiteral("JSON for Modern C++ (nlohmann-json)"), QStringLiteral("MIT License"),
            QStringLiteral("Niels Lohmann") },
        { QStringLiteral("http-parser"), QStringLiteral("MIT License"),
            QStringLiteral("Joyent, Inc. and other Node contributors; Igor Sysoev") },
        { QStringLiteral("Avahi"),
            QStringLiteral("GNU Lesser General Public License v2.1 or later (LGPL-2.1+)"),
            QStringLiteral("Lennart Poettering, Trent Lloyd and contributors") },
        { QStringLiteral("libX11"), QStringLiteral("MIT License (X11)"),
            QStringLiteral("The X.Org Foundation") },
        { QStringLiteral("libXfixes"), QStringLiteral("MIT License (X11)"),
            QStringLiteral("The X.Org Foundation") },
    };
}

BundledComponent iconFont()
{
    return { QStringLiteral("Material Icons font"), QStringLiteral("Apache License 2.0"),
        QStringLiteral("2014-2020 Material Design Authors; 2019-2022 Jossef Harush") };
}

QString iconFontNotice()
{
    return QStringLiteral(
        "Licensed under the Apache License, Version 2.0 (the \"License\"); you may not use this file "
        "except in compliance with the License. You may obtain a copy of the License at\n\n"
        "http://www.apache.org/licenses/LICENSE-2.0\n\n"
        "Unless required by applicable law or agreed to in writing, software distributed under the "
        "License is distributed on an \"AS IS\" BASIS, WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, "
        "either express or implied. See the License for the specific language governing permissions "
        "and limitations under the License.");
}
