// rawgen: writes synthetic raw sounding files.
#pragma once
