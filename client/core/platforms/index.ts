export { PLATFORMS, UNKNOWN_PLATFORM_ICON, platformByName, platformIcon, type Platform, type PlatformName } from './platforms'
