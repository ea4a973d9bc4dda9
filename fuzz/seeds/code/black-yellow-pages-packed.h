#define imageData_width 11
#define imageData_height 6
#define imageData_black_unpacked_size 11
static const uint8_t PROGMEM imageData_black[] = {
 0x00, 0xC5, 0xA0, 0x0B, 0x00, 0x17, 0x07, 0x00
};

#define imageData_yellow_unpacked_size 11
static const uint8_t PROGMEM imageData_yellow[] = {
 0x00, 0xC5, 0xA0, 0x0B, 0x00, 0x17, 0x00, 0x00
};

