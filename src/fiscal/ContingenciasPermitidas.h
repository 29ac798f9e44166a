#pragma once

// What Confirma may offer when ARCA cannot be reached, as the administrator set it
// for the installation (ELECTRONICA.CONTINGENCIAS).
struct ContingenciasPermitidas
{
    // The voucher stays stored and pending until ARCA answers.
    bool espera = true;
    // It goes under the fortnight's advance code, on a CAEA point of sale.
    bool caea = true;
    // It goes on a pre-printed form of a registered CAI booklet.
    bool cai = false;

    friend bool operator==(const ContingenciasPermitidas &, const ContingenciasPermitidas &) = default;
};
