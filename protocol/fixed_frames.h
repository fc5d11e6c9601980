#pragma once

// The address-set broadcast 88 30 01 FF with its log trace, for the device check too.
void sendAddressSet();
